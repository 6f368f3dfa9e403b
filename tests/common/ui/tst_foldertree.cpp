// The folder tree: the folder it shows is current, in sight and opened wherever it lies (the home
// folder itself, a hidden folder in it, a deep folder elsewhere); hidden folders off its way stay
// hidden; only the user's choice of another folder is announced.
#include "common/ui/foldertree.h"

#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// The rows directly under the tree's root, as the user sees them.
QStringList topRows(const FolderTree &tree)
{
    QStringList rows;
    for (int row = 0; row < tree.model()->rowCount(tree.rootIndex()); ++row)
        rows << tree.model()->index(row, 0, tree.rootIndex()).data().toString();
    return rows;
}

// The current row lies wholly inside the tree's viewport.
bool currentInSight(const FolderTree &tree)
{
    const QRect row = tree.visualRect(tree.currentIndex());
    return row.isValid() && tree.viewport()->rect().contains(row);
}

// The reads of the file model under the tree, listened to from before the tree is given a folder.
std::unique_ptr<QSignalSpy> readsOf(const FolderTree &tree)
{
    return std::make_unique<QSignalSpy>(tree.findChild<QFileSystemModel *>(),
                                        &QFileSystemModel::directoryLoaded);
}

// Waits on the model's own signal until it has read every folder from the tree's root down to
// `path` (since `reads` began to listen; in whatever order it reads them), then lets the model and
// the tree handle what came in (the model sorts the rows read, the tree scrolls after them, each
// on a zero timer). False when the model stops reading before.
bool readDownTo(QSignalSpy &reads, const FolderTree &tree, const QString &path)
{
    const QString root = tree.pathOf(tree.rootIndex());
    QStringList waiting{path};
    while (waiting.last() != root && !QFileInfo(waiting.last()).isRoot())
        waiting << QFileInfo(waiting.last()).path();
    for (qsizetype seen = 0;;) {
        for (; seen < reads.size(); ++seen)
            waiting.removeAll(QDir::cleanPath(reads.at(seen).first().toString()));
        if (waiting.isEmpty())
            break;
        // A minute with no read at all: the model has stopped.
        if (!reads.wait(60000)) {
            qWarning() << "never read:" << waiting;
            return false;
        }
    }
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
    return true;
}

} // namespace

class TestFolderTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }

    void shownInSight_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("homeFirst"); // the tree showed the home folder before
        QTest::newRow("the home folder") << "home" << false;
        QTest::newRow("a hidden folder in the home folder") << "hidden" << false;
        QTest::newRow("a deep folder outside the home folder") << "outside" << false;
        QTest::newRow("a deep folder outside the home folder, after the home folder")
            << "outside" << true;
    }
    // A tree of the size the windows give it opens on its folder and keeps it in sight once
    // every folder on its way has been read, whatever the order of the reads (it opened at "/",
    // or at the home folder's children with the home folder itself nowhere; a folder outside the
    // home folder was pushed out of sight by the rows of "/" read after it).
    void shownInSight()
    {
        QFETCH(QString, where);
        QFETCH(bool, homeFirst);
        const QString home = QDir::cleanPath(QDir::homePath());
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        QVERIFY(!outside.path().startsWith(home + u'/'));
        QString path = home;
        if (where == u"hidden")
            path = home + QStringLiteral("/.local/share/Varnolt/Varnolt");
        else if (where == u"outside")
            path = outside.path() + QStringLiteral("/a/b/c/d");
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
        FolderTree tree;
        tree.resize(233, 126);
        const auto reads = readsOf(tree);
        if (homeFirst) {
            tree.show();
            tree.showFolder(home);
            QVERIFY(readDownTo(*reads, tree, home));
        }
        tree.showFolder(path);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QVERIFY(readDownTo(*reads, tree, path));
        QCOMPARE(tree.pathOf(tree.currentIndex()), path);
        QVERIFY(currentInSight(tree));
        QCOMPARE(tree.shownFolder(), path);
        if (where != u"outside") {
            // The home folder is the one top row, and the user's folders show in it.
            QCOMPARE(topRows(tree), QStringList{QDir(home).dirName()});
            QCOMPARE(FolderTree::driveOf(path), home);
        } else {
            QVERIFY(tree.isExpanded(tree.currentIndex().parent()));
            QCOMPARE(FolderTree::driveOf(path), tree.pathOf(tree.rootIndex()));
        }
        QVERIFY(FolderTree::drives().startsWith(home));
    }

    // Hidden folders show only on the way to the folder shown; a click on another folder is the
    // user's choice and is announced, the tree's own showing is not.
    void hiddenAndChosen()
    {
        const QString home = QDir::cleanPath(QDir::homePath());
        const QString shown = home + QStringLiteral("/.local/share");
        QVERIFY(QDir().mkpath(shown));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.cache")));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
        FolderTree tree;
        tree.resize(233, 200);
        QSignalSpy chosen(&tree, &FolderTree::folderChosen);
        const auto reads = readsOf(tree);
        tree.showFolder(shown);
        tree.show();
        QVERIFY(readDownTo(*reads, tree, shown));
        QCOMPARE(tree.pathOf(tree.currentIndex()), shown);
        const QModelIndex homeRow = tree.model()->index(0, 0, tree.rootIndex());
        QStringList inHome;
        for (int row = 0; row < tree.model()->rowCount(homeRow); ++row)
            inHome << tree.model()->index(row, 0, homeRow).data().toString();
        QVERIFY(inHome.contains(QStringLiteral(".local")));
        QVERIFY(inHome.contains(QStringLiteral("Documents")));
        QVERIFY(!inHome.contains(QStringLiteral(".cache")));
        QCOMPARE(chosen.count(), 0);
        const int documents = int(inHome.indexOf(QStringLiteral("Documents")));
        const QRect row = tree.visualRect(tree.model()->index(documents, 0, homeRow));
        QVERIFY(tree.viewport()->rect().contains(row.center()));
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), home + QStringLiteral("/Documents"));
    }

    // Once the user scrolls the tree, the rows of a later read (a folder made beside the one
    // shown) neither move it back to the folder nor fold it.
    void userTakesTheTree()
    {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString path = outside.path() + QStringLiteral("/a/b/c/d");
        QVERIFY(QDir().mkpath(path));
        FolderTree tree;
        tree.resize(233, 126);
        const auto reads = readsOf(tree);
        tree.showFolder(path);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QVERIFY(readDownTo(*reads, tree, path));
        QVERIFY(currentInSight(tree));
        const QPointF middle = QRectF(tree.viewport()->rect()).center();
        QWheelEvent up(middle, tree.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 1200),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(tree.viewport(), &up);
        const int scrolled = tree.verticalScrollBar()->value();
        QVERIFY(!currentInSight(tree));
        const qsizetype before = reads->size();
        QVERIFY(QDir().mkpath(outside.path() + QStringLiteral("/a/b/c/beside")));
        QVERIFY(readDownTo(*reads, tree, path));
        while (
            !reads->mid(before).contains(QVariantList{outside.path() + QStringLiteral("/a/b/c")}))
            QVERIFY(reads->wait(60000));
        for (int round = 0; round < 4; ++round)
            QCoreApplication::processEvents();
        QCOMPARE(tree.verticalScrollBar()->value(), scrolled);
        QVERIFY(tree.isExpanded(tree.currentIndex().parent()));
        QCOMPARE(tree.pathOf(tree.currentIndex()), path);
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
