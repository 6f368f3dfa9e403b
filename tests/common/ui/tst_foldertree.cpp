// The folder tree: the folder it shows is current, in sight and opened wherever it lies (the home
// folder itself, a hidden folder in it, a deep folder elsewhere); hidden folders off its way stay
// hidden; only the user's choice of another folder is announced.
#include "common/ui/foldertree.h"

#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestFolderTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }

    void shownInSight_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the home folder") << "home";
        QTest::newRow("a hidden folder in the home folder") << "hidden";
        QTest::newRow("a deep folder outside the home folder") << "outside";
    }
    // A tree of the size the windows give it opens on its folder (it opened at "/", or at the
    // home folder's children with the home folder itself nowhere).
    void shownInSight()
    {
        QFETCH(QString, where);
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
        tree.showFolder(path);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QTRY_COMPARE(tree.pathOf(tree.currentIndex()), path);
        QTRY_VERIFY(currentInSight(tree));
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
        tree.showFolder(shown);
        tree.show();
        QTRY_COMPARE(tree.pathOf(tree.currentIndex()), shown);
        const QModelIndex homeRow = tree.model()->index(0, 0, tree.rootIndex());
        QTRY_VERIFY(tree.model()->rowCount(homeRow) >= 2);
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
};

VARNOLT_WINDOW_TEST_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
