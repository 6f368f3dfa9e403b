// Tests of the database copy window: the set-up of its three modes, the file lists and OK, the
// backup folder setting, help, a backup run from the window, and an error its database work
// throws.
#include "db/ui/cnvfrm.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/foldertree.h"
#include "db/dbcopy.h"
#include "db/module1.h"
#include "db/recordhelpers.h"
#include "db/state.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/filehelpers.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <new>

namespace {

const QString BackupKey = QString::fromLatin1(DbCopy::BackupPathKey);

QStringList selectedIn(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            names << list->item(i)->text();
    }
    return names;
}

} // namespace

class TestCnvFrm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeMainForm> form;
    std::unique_ptr<DbFixture> db;
    std::unique_ptr<QTemporaryDir> other;
    // The folder the program runs in, where folder and file lists start.
    QString program;

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAllState();
        TestEnv::freshSettings();
        form = std::make_unique<FakeMainForm>();
        db = std::make_unique<DbFixture>();
        db->addPortfolio("AAA", "Alpha Fund", "111");
        other = std::make_unique<QTemporaryDir>();
        LastDbDir = db->folder();
        DataDir = db->folder();
        HtmlHelp = true;
        program = Folders::userFolder();
        QDir::setCurrent(program);
        // Another database beside the default one, listed before it.
        FileCopy::copyReplacing(db->path(), QDir(db->folder()).filePath("a.mdb"));
    }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        db.reset();
        other.reset();
        form.reset();
        resetAllState();
    }

    void setUpByMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("message");
        const QString copy = QStringLiteral("Copy Selected Database(s) to Target Folder");
        QTest::newRow("backup") << "DbBackup" << copy << "Backup_Databases" << true
                                << QStringList{"vn.mdb"} << true;
        // The backup folder (the database folder, as nothing is saved) differs from the folder
        // the lists start in: refilled, nothing selected.
        // Restore has its own caption (it carried the backup's).
        QTest::newRow("restore") << "DbRestore"
                                 << "Restore Selected Database(s) from Backup Folder"
                                 << "Restore_Backup_Databases" << false << QStringList{} << false;
        QTest::newRow("anonymous")
            << "AnonDB"
            << "Create Anonymous Database in Target Folder from Selected Transaction Database"
            << "Make_Anonymous_Database" << true << QStringList{"a.mdb"} << true;
    }
    void setUpByMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, caption);
        QFETCH(QString, topic);
        QFETCH(bool, okEnabled);
        QFETCH(QStringList, selected);
        QFETCH(bool, message);
        // The window is what its opener asks for, whatever mode another command left behind.
        FuncModeValue asked;
        asked.setText(mode);
        FuncMode = mode == "AnonDB" ? Mode::DbRestore : Mode::AnonDB;
        CnvFrm w(asked);
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(w.helpTopic(), topic);
        QCOMPARE(w.CmdOK->isEnabled(), okEnabled);
        QCOMPARE(w.LblMsg->isVisibleTo(&w), message);
        QVERIFY(!InSetup);
        const bool anon = mode == "AnonDB";
        QCOMPARE(w.FileDataAnon->isVisibleTo(&w), anon);
        QCOMPARE(w.FileData->isVisibleTo(&w), !anon);
        QListWidget *list = anon ? w.FileDataAnon : w.FileData;
        QCOMPARE(list->count(), 2);
        QCOMPARE(selectedIn(list), selected);
        // With no backup folder saved: backup and anonymous copy offer the program folder as
        // target, restore the database folder as source.
        QCOMPARE(w.dirDataPath(), db->folder());
        QCOMPARE(w.dirTargPath(), mode == "DbRestore" ? db->folder() : program);
        QCOMPARE(w.LblSrce->text(), w.dirDataPath());
        QCOMPARE(w.LblTarg->text(), w.dirTargPath());
        QCOMPARE(w.TargetWord, mode == "DbRestore" ? " Backup " : " Target ");
        // The note on the copy is one sentence, wrapped by the label alone.
        if (anon)
            QVERIFY(w.LblMsg->text().endsWith(
                "\nThe resulting database will be identical to the selected database except that "
                "the Portfolio ID records will contain only the Portfolio ID, and the report title "
                "lines, memos and import files named will be blank."));

        w.show();
        QTest::keyClick(&w, Qt::Key_F1);
        QVERIFY2(Common::lastHelpAddress().endsWith("#" + w.helpTopic()),
                 qPrintable(Common::lastHelpAddress()));
    }

    // Made wider than its controls, as the window is made as wide as its caption, the window
    // leaves no empty strip at its right: the source and target columns share the room, OK and
    // the target frames keep their margins to the right edge and the note wraps at the new
    // width. They stood at their places, a strip of the added width beside them.
    void widenedWindowFilled_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("backup") << "DbBackup";
        QTest::newRow("restore") << "DbRestore";
        QTest::newRow("anonymous") << "AnonDB";
    }
    void widenedWindowFilled()
    {
        QFETCH(QString, mode);
        FuncModeValue asked;
        asked.setText(mode);
        CnvFrm w(asked);
        w.show();
        const auto margin = [&w](const QWidget *c) {
            return w.width() - 1 - c->mapTo(&w, QPoint(c->width() - 1, 0)).x();
        };
        const QList<QWidget *> right{w.CmdOK, w.FrmTarg, w.FrmLblTarg, w.DrvTarg, w.LblTarg};
        QList<int> margins;
        for (const QWidget *c : right)
            margins << margin(c);
        const int messageMargin = margin(w.LblMsg);
        const int sourceWidth = w.FrmDataPath->width();
        const int targetWidth = w.FrmTarg->width();
        const int treeMargin = w.FrmDataPath->width() - w.DirData->geometry().right();
        constexpr int added = 150;
        w.setFixedWidth(w.width() + added);
        for (qsizetype i = 0; i < right.size(); ++i)
            QVERIFY2(margin(right.at(i)) == margins.at(i), qPrintable(right.at(i)->objectName()));
        QCOMPARE(w.FrmDataPath->width() + w.FrmTarg->width(), sourceWidth + targetWidth + added);
        QVERIFY(std::abs((w.FrmDataPath->width() - sourceWidth) - added / 2) <= 1);
        QVERIFY(w.FrmDataPath->geometry().right() < w.FrmTarg->x());
        // The folder tree inside the source frame grows with it.
        QCOMPARE(w.FrmDataPath->width() - w.DirData->geometry().right(), treeMargin);
        if (w.LblMsg->isVisibleTo(&w)) {
            QCOMPARE(margin(w.LblMsg), messageMargin);
            QVERIFY(w.height() > w.LblMsg->geometry().bottom());
        }
    }

    void backupFolderSetting_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("saved");
        QTest::newRow("backup") << "DbBackup" << true;
        QTest::newRow("anonymous") << "AnonDB" << true;
        QTest::newRow("restore") << "DbRestore" << false;
    }
    void backupFolderSetting()
    {
        QFETCH(QString, mode);
        QFETCH(bool, saved);
        FuncMode.setText(mode);
        {
            CnvFrm w(FuncMode);
            w.CmdExit_Click();
        }
        QCOMPARE(Settings::getSetting(BackupKey, "<none>"), saved ? program : "<none>");

        // A saved folder is where the backup side opens, and a restore keeps it.
        Settings::saveSetting(BackupKey, other->path());
        CnvFrm w(FuncMode);
        if (mode == "DbRestore")
            QCOMPARE(w.dirDataPath(), other->path());
        else
            QCOMPARE(w.dirTargPath(), other->path());
        w.setDirTargPath(db->folder());
        w.CmdExit_Click();
        QCOMPARE(Settings::getSetting(BackupKey),
                 mode == "DbRestore" ? other->path() : db->folder());
    }

    void missingBackupFolderOpensAtTheVolumeRoot()
    {
        FuncMode = Mode::DbBackup;
        Settings::saveSetting(BackupKey, other->path() + "/gone");
        CnvFrm w(FuncMode);
        QVERIFY(!w.dirTargPath().isEmpty());
        QVERIFY(db->folder().startsWith(w.dirTargPath()));
        QCOMPARE(w.dirDataPath(), db->folder());
    }

    // A first start keeps its database in the program folder: the backup proposes a target it
    // takes (the home folder), and OK copies there without "Select Target Drive/Folder different
    // from ...". Both trees and drive lists start at the home folder, the database folder shown.
    void firstStartBackupTakesItsProposal()
    {
        FuncMode = Mode::DbBackup;
        // The per-user program folder, which a first start makes the data folder.
        const QString home = QDir::cleanPath(QDir::homePath());
        const QString firstStart = home + "/.local/share/Varnolt/Varnolt";
        QVERIFY(QDir().mkpath(firstStart));
        QDir::setCurrent(firstStart);
        QVERIFY(FileCopy::copyReplacing(db->path(), QDir(firstStart).filePath("vn.mdb")));
        LastDbDir = firstStart;
        DataDir = firstStart;
        CnvFrm w(FuncMode);
        w.show();
        QCOMPARE(w.dirDataPath(), firstStart);
        QCOMPARE(w.dirTargPath(), home);
        const auto pathOf = [](const QTreeView *tree, const QModelIndex &index) {
            const auto *filter = static_cast<const QSortFilterProxyModel *>(tree->model());
            return static_cast<const QFileSystemModel *>(filter->sourceModel())
                ->filePath(filter->mapToSource(index));
        };
        // The home folder is the trees' one top row.
        for (const QTreeView *tree : {w.DirData, w.DirTarg}) {
            QCOMPARE(pathOf(tree, tree->rootIndex()), QFileInfo(home).path());
            QCOMPARE(tree->model()->rowCount(tree->rootIndex()), 1);
        }
        QTRY_COMPARE(pathOf(w.DirData, w.DirData->currentIndex()), firstStart);
        QTRY_COMPARE(pathOf(w.DirTarg, w.DirTarg->currentIndex()), home);
        QCOMPARE(w.DrvData->currentText(), home);
        QCOMPARE(w.DrvTarg->currentText(), home);
        QCOMPARE(selectedIn(w.FileData), QStringList{"vn.mdb"});
        QTest::mouseClick(w.CmdOK, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(QFile::exists(QDir(home).filePath("vn.mdb")));
        QFile::remove(QDir(home).filePath("vn.mdb"));
        QDir(home + "/.local").removeRecursively();
    }

    // Each mode opens both trees on their folders, current and in sight: the data folder in the
    // home folder's hidden program folder, the home folder itself (a backup's proposal), a deep
    // saved target outside the home folder (they opened at "/" with the folder out of sight, or
    // showed the home folder's children with the home folder itself nowhere).
    void treesShowTheirFolders_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("savedTarget");
        QTest::newRow("backup") << "DbBackup" << false;
        QTest::newRow("backup to a saved folder") << "DbBackup" << true;
        QTest::newRow("restore") << "DbRestore" << false;
        QTest::newRow("restore from a saved folder") << "DbRestore" << true;
        QTest::newRow("anonymous") << "AnonDB" << true;
    }
    void treesShowTheirFolders()
    {
        QFETCH(QString, mode);
        QFETCH(bool, savedTarget);
        FuncMode.setText(mode);
        const QString home = QDir::cleanPath(QDir::homePath());
        const QString data = home + "/.local/share/Varnolt/Varnolt";
        QVERIFY(QDir().mkpath(data));
        QVERIFY(FileCopy::copyReplacing(db->path(), QDir(data).filePath("vn.mdb")));
        QDir::setCurrent(data);
        LastDbDir = data;
        DataDir = data;
        CurDbPath = QDir(data).filePath("vn.mdb");
        if (savedTarget) {
            const QString deep = QDir::cleanPath(other->path() + "/x/y/z");
            QVERIFY(QDir().mkpath(deep));
            Settings::saveSetting(BackupKey, deep);
        }
        CnvFrm w(FuncMode);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (FolderTree *tree : {w.DirData, w.DirTarg}) {
            const QString folder = tree == w.DirData ? w.dirDataPath() : w.dirTargPath();
            QTRY_COMPARE(tree->pathOf(tree->currentIndex()), folder);
            QTRY_VERIFY2(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())),
                         qPrintable(folder));
        }
        QDir(home + "/.local").removeRecursively();
    }

    void fileListClicks()
    {
        FuncMode = Mode::DbBackup;
        CnvFrm w(FuncMode);
        w.FileData->clearSelection();
        QVERIFY(!w.CmdOK->isEnabled());
        QListWidgetItem *first = w.FileData->item(0);
        w.FileData->itemDoubleClicked(first);
        QCOMPARE(selectedIn(w.FileData), QStringList({"a.mdb", "vn.mdb"}));
        QVERIFY(w.CmdOK->isEnabled());
        // A change of the target drive leaves OK alone here; in the restore mode it disables it.
        w.DrvTarg_Change("/");
        QVERIFY(w.CmdOK->isEnabled());
        FuncMode = Mode::DbRestore;
        CnvFrm r(FuncMode);
        r.FileData->item(0)->setSelected(true);
        QVERIFY(r.CmdOK->isEnabled());
        r.DrvTarg_Change("/");
        QVERIFY(!r.CmdOK->isEnabled());
        QCOMPARE(r.dirTargPath(), "/");
    }

    // Once the folder trees have read and shown their folders, a later read of a folder on the
    // way (the model reads in the background, and again when a folder changes) neither scrolls
    // nor folds them: the user's next click lands where the user aimed.
    void treesStayWhereTheUserLeftThem()
    {
        FuncMode = Mode::DbBackup;
        const QString deep = QDir::cleanPath(other->path() + "/a/b/c");
        QVERIFY(QDir().mkpath(deep));
        Settings::saveSetting(BackupKey, deep);
        CnvFrm w(FuncMode);
        w.show();
        auto *folders = qobject_cast<QFileSystemModel *>(
            static_cast<QSortFilterProxyModel *>(w.DirTarg->model())->sourceModel());
        QVERIFY(folders);
        QScrollBar *bar = w.DirTarg->verticalScrollBar();
        QTRY_VERIFY(w.DirTarg->currentIndex().isValid() && bar->maximum() > 0);
        emit folders->directoryLoaded(deep);
        emit folders->directoryLoaded(w.dirDataPath());
        QCOMPARE(w.dirTargPath(), deep);

        // The user scrolls the target tree to its top, opens a folder there and picks a file.
        bar->setValue(0);
        const QModelIndex top = w.DirTarg->indexAt(QPoint(5, 5));
        QVERIFY(top.isValid());
        w.DirTarg->expand(top);
        w.FileData->clearSelection();
        w.FileData->item(0)->setSelected(true);
        emit folders->directoryLoaded(QDir::cleanPath(other->path()));
        emit folders->directoryLoaded(QStringLiteral("/"));
        QCOMPARE(bar->value(), 0);
        QVERIFY(w.DirTarg->isExpanded(top));
        QCOMPARE(w.dirTargPath(), deep);
    }

    void backupFromTheWindow()
    {
        FuncMode = Mode::DbBackup;
        CnvFrm w(FuncMode);
        w.setDirTargPath(other->path());
        w.FileData->itemDoubleClicked(w.FileData->item(0));
        w.CmdOK_Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.Gauge1->value(), w.Gauge1->maximum());
        QVERIFY(QFile::exists(QDir(other->path()).filePath("a.mdb")));
        QVERIFY(QFile::exists(QDir(other->path()).filePath("vn.mdb")));
        QVERIFY(FileHelpers::currentIsOpen());
        QCOMPARE(Settings::getSetting(BackupKey), other->path());
    }

    // An error nothing below the window expects escapes the database work of OK (here while the
    // anonymous copy's portfolios are blanked): it is shown, the window stays open, and the
    // database current before is open again (the window's OK is no command of the main window,
    // whose clean-up would have opened it).
    void okWhoseDatabaseWorkThrows()
    {
        FuncMode = Mode::AnonDB;
        CnvFrm w(FuncMode);
        w.show();
        MODULE1::recordWriteProbe() = [](qint64) { throw std::bad_alloc(); };
        w.FileDataAnon->findItems("a.mdb", Qt::MatchExactly).first()->setSelected(true);
        Dialogs::Test::answerPath(QDir(other->path()).filePath("anon.mdb"), "Save File As");
        Messages::Test::answer(Messages::Ok, EventGuard::NotEnoughMemory);
        w.CmdOK->click();
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(Messages::Test::shown().size(), 1);
        QVERIFY(FileHelpers::currentIsOpen());
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestCnvFrm)
#include "tst_cnvfrm.moc"
