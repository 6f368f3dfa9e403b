// The portfolio identification window: its five modes, the saved list order, the OK rules of
// the duplicate, rename and merge, and the import mode's ways of closing.
#include "portfolios/ui/rorid.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "db/recordhelpers.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "portfolios/ui/idadd.h"
#include "shell/dazmain.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/realboxes.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using Messages::Test::answer;

namespace {

// Portfolios A and B with transactions, C without.
void addThree(DbFixture &db)
{
    // The account numbers run against the ID order: sorted by account the list is B (100), C
    // (200), A (300), so a test can tell account order from ID order by the first row. The names
    // sort like the IDs, so name order shows only in how a row begins.
    db.addPortfolio("A", "Alpha", "300");
    db.addPortfolio("B", "Bravo", "100");
    db.addPortfolio("C", "Charlie", "200");
    // A and B each get a transaction of type "B", which satisfies the merge's demand for Balance
    // records. Adding one to C would break the rows that need an existing portfolio without
    // transactions.
    db.addTran("A", "2024-01-31", "B", "10");
    db.addTran("B", "2024-01-31", "B", "20");
}

// Loads and shows the window in the given mode without entering a modal loop, so a test can work
// on it line by line. Callers fill the database first, because the lists are expected to hold the
// portfolios as soon as this returns. The caller does not own the result; cleanup() deletes it.
RORID *open(const QString &funcMode)
{
    FuncMode.setText(funcMode);
    RORID *w = RORID::open(FuncMode);
    w->Form_Load();
    w->show();
    return w;
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, and each test builds its own DbFixture,
// so rows share no window and no records. Expected message boxes are queued with answer() before
// the action that raises them, since the box appears inside that action.
class TestRORID : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        WindowTest::initTest();
        ScreenFixture::setStandardScreen();
        // modes() reads the help address left by F1 and compares its end with an HTML file name or
        // anchor.
        HtmlHelp = true;
    }
    void cleanup()
    {
        // A failed check returns from the test at once and may leave the window open, so it is
        // deleted here and not in the tests. Deleting null is harmless when a test never opened it
        // or it has already gone. The test's local DbFixture is destroyed before this runs.
        delete RORID::instance();
        // Objects released with deleteLater() wait for an event loop that may not run again
        // between tests; sending the deferred deletes here removes them before the next row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowTest::cleanupTest();
    }

    void modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("helpId");
        // True where the second portfolio frame is shown, which is the merge alone.
        QTest::addColumn<bool>("second");
        // An empty label means that the mode has no new ID box, as for change and import.
        QTest::addColumn<QString>("newLabel");
        // Compared with the end of the help address. The import row ends in a bare "#", so it
        // expects the help file without a named topic.
        QTest::addColumn<QString>("topic");
        QTest::newRow("PFChgDel") << "PFChgDel"
                                  << "Portfolio ID" << 2010 << false << QString()
                                  << "#Edit_Portfolio_ID_Data";
        QTest::newRow("ImpUserTranID")
            << "ImpUserTranID"
            << "Portfolio ID for Data Import" << 4030 << false << QString() << "Varnolt Help.htm#";
        QTest::newRow("PFMerge") << "PFMerge"
                                 << "Merge Portfolios" << 2200 << true << "New Portfolio ID"
                                 << "#Merge_Portfolios";
        QTest::newRow("PFDup") << "PFDup"
                               << "Duplicate Portfolio" << 2300 << false << "Target Portfolio ID"
                               << "#Duplicate_a_Portfolio";
        QTest::newRow("PFReName") << "PFReName"
                                  << "Assign New ID to Portfolio" << 2210 << false
                                  << "New Portfolio ID"
                                  << "#Change_a_Portfolio_ID";
    }
    void modes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, caption);
        QFETCH(int, helpId);
        QFETCH(bool, second);
        QFETCH(QString, newLabel);
        QFETCH(QString, topic);
        DbFixture db;
        addThree(db);
        RORID *w = open(mode);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->helpContextId(), helpId);
        QCOMPARE(w->FrmPf2->isVisible(), second);
        QCOMPARE(w->TxtNew->isVisible(), !newLabel.isEmpty());
        if (!newLabel.isEmpty()) {
            // The box moves with the mode: for the merge it is measured against the second frame,
            // for duplicate and rename against the first.
            QCOMPARE(w->LblNew->text(), newLabel);
            // The new ID box stands below the last frame, inside the window.
            QVERIFY(w->TxtNew->y() > (second ? w->FrmPf2 : w->FrmPf)->geometry().bottom());
            QVERIFY(w->TxtNew->geometry().bottom() < w->height());
        }
        if (second) {
            QStringList captions;
            // The frame's heading is a label placed directly in it, so the search stays at the top
            // level and collects the texts; they are joined into the failure message if the
            // heading is missing.
            for (QLabel *label : w->FrmPf->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                captions << label->text();
            QVERIFY2(captions.contains(QStringLiteral(" Portfolio 1 Selection ")),
                     qPrintable(captions.join(u'|')));
            QCOMPARE(w->LblID->text(), QStringLiteral("Portfolio ID 1"));
            QCOMPARE(w->CboID2->count(), 3);
        }
        QCOMPARE(w->CboID->count(), 3);
        // The first row is chosen on loading, so the ID box holds A before anything is touched.
        // The text is trimmed because IDs can carry blanks up to three characters, as in "B  ".
        QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("A"));
        QTest::keyClick(w->CboID, Qt::Key_F1);
        QVERIFY2(Common::lastHelpAddress().endsWith(topic), qPrintable(Common::lastHelpAddress()));
    }

    // The saved order "2": both lists in account order; a click on the second list's Name
    // reorders that list only and saves nothing.
    void savedOrder()
    {
        DbFixture db;
        addThree(db);
        // Must be saved before the window is opened, as the order is taken over while it loads.
        Settings::saveSetting(QStringLiteral("IDNameAcct"), QStringLiteral("2"));
        RORID *w = open(QStringLiteral("PFMerge"));
        // The option buttons of the second list sit four places after those of the first: 0 and 4
        // for ID, 1 and 5 for name, 2 and 6 for account.
        QVERIFY(w->OptPf[2]->isChecked());
        QVERIFY(w->OptPf[6]->isChecked());
        QVERIFY(w->CboID->itemText(0).startsWith(QStringLiteral("100")));
        QVERIFY(w->CboID2->itemText(0).startsWith(QStringLiteral("100")));
        // GetID works out the ID from the list's current row and needs the ID and name buttons to
        // know how the row is laid out. With neither checked the row is in account order, and
        // account 100 leads to B.
        QCOMPARE(RORID::GetID(w->CboID, w->OptPf[0], w->OptPf[1]), QStringLiteral("B"));
        w->OptPf[5]->click();
        QVERIFY(w->CboID2->itemText(0).startsWith(QStringLiteral("Alpha")));
        // Whichever row is current after the reordering, the list and its ID box must name the
        // same portfolio.
        QCOMPARE(RORID::GetID(w->CboID2, w->OptPf[4], w->OptPf[5]), w->TxtID2->text().trimmed());
        QVERIFY(w->CboID->itemText(0).startsWith(QStringLiteral("100")));
        QCOMPARE(Settings::getSetting(QStringLiteral("IDNameAcct")), QStringLiteral("2"));
        // A click in the first list's order saves it.
        w->OptPf[1]->click();
        QCOMPARE(Settings::getSetting(QStringLiteral("IDNameAcct")), QStringLiteral("1"));
    }

    void okRules_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("newId");
        // Empty leaves the source at A, the portfolio chosen on loading.
        QTest::addColumn<QString>("source");  // typed into TxtID after the new ID
        QTest::addColumn<QString>("source2"); // typed into TxtID2 (merge)
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("dup, free target") << "PFDup"
                                          << "N"
                                          << ""
                                          << ""
                                          << "" << true;
        // The source is still A, so the new ID A would copy the portfolio onto itself and OK stays
        // off.
        QTest::newRow("dup, target = source") << "PFDup"
                                              << "A"
                                              << ""
                                              << ""
                                              << "" << false;
        // C exists but has no transactions, which a duplicate accepts as its target. The rename
        // row below uses the same IDs and is refused, because a rename needs an ID that no
        // portfolio has.
        QTest::newRow("dup, empty target without transactions, source changed") << "PFDup"
                                                                                << "C"
                                                                                << "B"
                                                                                << ""
                                                                                << "" << true;
        QTest::newRow("dup, target with transactions, source changed")
            << "PFDup"
            << "B"
            << "C"
            << ""
            << "Target Portfolio cannot contain transaction records." << false;
        QTest::newRow("rename, free ID") << "PFReName"
                                         << "N"
                                         << ""
                                         << ""
                                         << "" << true;
        QTest::newRow("rename, existing ID without transactions, source changed") << "PFReName"
                                                                                  << "C"
                                                                                  << "B"
                                                                                  << ""
                                                                                  << "" << false;
        QTest::newRow("merge, free new ID") << "PFMerge"
                                            << "N"
                                            << ""
                                            << "B"
                                            << "" << true;
        // The sources are A and B, so B as the new ID is refused without a message. In the next
        // row the sources become C and A; B is then neither of them and is refused for its
        // transactions, with a message.
        QTest::newRow("merge, new ID one of the two") << "PFMerge"
                                                      << "B"
                                                      << ""
                                                      << "B"
                                                      << "" << false;
        QTest::newRow("merge, new ID with transactions, source changed")
            << "PFMerge"
            << "B"
            << "C"
            << "A"
            << "New Portfolio cannot contain transaction records." << false;
    }
    void okRules()
    {
        QFETCH(QString, mode);
        QFETCH(QString, newId);
        QFETCH(QString, source);
        QFETCH(QString, source2);
        QFETCH(QString, message);
        QFETCH(bool, enabled);
        DbFixture db;
        addThree(db);
        RORID *w = open(mode);
        QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("A"));
        if (!source2.isEmpty())
            w->TxtID2->setText(source2);
        // Typed as keys in lower case, so the box's own change to capitals is tested along the
        // way: "n" must arrive as "N".
        QTest::keyClicks(w->TxtNew, newId.toLower());
        QCOMPARE(w->TxtNew->text(), newId);
        // Queued after the new ID has been typed, because the message is expected from the change
        // of source that follows. The new ID is checked again when a source changes, not just when
        // it is typed itself.
        if (!message.isEmpty())
            answer(Messages::Ok, message);
        if (!source.isEmpty())
            w->TxtID->setText(source);
        QCOMPARE(w->CmdOK->isEnabled(), enabled);
    }

    // OK runs the mode's operation: its message, the new ID box emptied, the first list showing
    // the new state (the merge leaves it and makes the new portfolio the first); a failure shows
    // the reason, writes nothing and keeps every entry.
    void operations_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("listed"); // IDs of the first list afterwards
        // Differs from the first listed ID after a merge: the list still shows A, B and C while
        // the ID box already holds N. After the rename A is gone, so the box moves on to B.
        QTest::addColumn<QString>("firstId");    // TxtID afterwards
        const QString full = QStringLiteral("Insufficient disk space to add new record.");
        QTest::newRow("duplicate") << "PFDup" << false
                                   << QStringList{"Portfolio A records have been copied to "
                                                  "Portfolio N"}
                                   << QStringList{"A", "B", "C", "N"} << "A";
        QTest::newRow("duplicate fails")
            << "PFDup" << true << QStringList{full} << QStringList{"A", "B", "C"} << "A";
        QTest::newRow("rename") << "PFReName" << false
                                << QStringList{"Portfolio A has been changed to N"}
                                << QStringList{"B", "C", "N"} << "B";
        QTest::newRow("rename fails")
            << "PFReName" << true << QStringList{full} << QStringList{"A", "B", "C"} << "A";
        QTest::newRow("merge, No") << "PFMerge" << false
                                   << QStringList{"A new portfolio N containing all the "
                                                  "non-Balance records"}
                                   << QStringList{"A", "B", "C"} << "A";
        QTest::newRow("merge") << "PFMerge" << false
                               << QStringList{"A new portfolio N containing", "Operation complete"}
                               << QStringList{"A", "B", "C"} << "N";
        QTest::newRow("merge fails")
            << "PFMerge" << true << QStringList{"A new portfolio N containing", full}
            << QStringList{"A", "B", "C"} << "A";
    }
    void operations()
    {
        QFETCH(QString, mode);
        QFETCH(bool, fails);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, listed);
        QFETCH(QString, firstId);
        DbFixture db;
        addThree(db);
        if (fails) {
            // The probe is called when a record is written; throwing the disk-full error from it
            // makes the operation fail without filling a disk. The window has to turn the error
            // into the "Insufficient disk space" message.
            MODULE1::recordWriteProbe() = [](qint64) {
                throw dao::DaoError(dao::Err::DiskFull, QStringLiteral("full"));
            };
        }
        RORID *w = open(mode);
        if (mode == Mode::PFMerge)
            w->TxtID2->setText(QStringLiteral("B"));
        QTest::keyClicks(w->TxtNew, QStringLiteral("N"));
        QVERIFY(w->CmdOK->isEnabled());
        // The declined and the accepted merge have the same mode and failure flag, so the row's
        // name tells them apart. Renaming that row without changing this text would answer the
        // question with Yes.
        const bool declined = QTest::currentDataTag() == QLatin1String("merge, No");
        for (const QString &box : boxes) {
            // The merge's question is recognised by how it begins and gets Yes or No; the other
            // boxes are plain messages and get OK. In "merge fails" the question is answered Yes
            // first, then the disk message OK.
            const bool question = box.startsWith(QStringLiteral("A new portfolio"));
            answer(question ? (declined ? Messages::No : Messages::Yes) : Messages::Ok, box);
        }
        w->CmdOK->click();
        // True only when the operation went through. The checks below hang on it: the new ID box
        // is empty or still holds N, and the database has one record N or none.
        const bool done = !fails && !declined;
        QStringList ids;
        // Relies on the list being in ID order, where a row starts with the ID in three
        // characters. In name or account order these characters would be part of something else.
        for (int i = 0; i < w->CboID->count(); ++i)
            ids.append(w->CboID->itemText(i).left(3).trimmed());
        QCOMPARE(ids, listed);
        QCOMPARE(w->TxtID->text().trimmed(), firstId);
        QCOMPARE(w->TxtNew->text(), done ? QString() : QStringLiteral("N"));
        // With the new ID box emptied there is no target left, so a second click cannot repeat the
        // operation.
        if (done)
            QVERIFY(!w->CmdOK->isEnabled());
        // Counts in the table itself, because the window's list does not show N after a merge.
        dao::Recordset rs = TranDb.openSnapshot(
            QStringLiteral("SELECT COUNT(*) FROM [NameInfo] WHERE [NmeID] = 'N'"));
        QCOMPARE(rs.field(0).toInt(), done ? 1 : 0);
    }

    // A merge source without a Balance is refused before the question; nothing is written.
    void mergeWithoutBalance()
    {
        DbFixture db;
        addThree(db);
        // Gives C a transaction that is not of type "B", so it is refused for the missing Balance
        // and not for having no records at all.
        db.addTran("C", "2024-01-31", "D", "5");
        RORID *w = open(QStringLiteral("PFMerge"));
        w->TxtID2->setText(QStringLiteral("C"));
        QTest::keyClicks(w->TxtNew, QStringLiteral("N"));
        answer(Messages::Ok, "Portfolio C has no Balance records.");
        w->CmdOK->click();
        QCOMPARE(w->TxtNew->text(), QStringLiteral("N"));
        dao::Recordset rs = TranDb.openSnapshot(QStringLiteral("SELECT COUNT(*) FROM [NameInfo]"));
        // Still A, B and C; a record for N would make it four.
        QCOMPARE(rs.field(0).toInt(), 3);
    }

    // Portfolio > Merge, Duplicate and Change Portfolio ID: the window in its mode, or on an
    // empty database the two messages and no window.
    void menuCommands_data()
    {
        // The position passed to mnuPF_Click, which selects the command.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::newRow("merge") << 3 << "Merge Portfolios";
        QTest::newRow("duplicate") << 4 << "Duplicate Portfolio";
        QTest::newRow("rename") << 5 << "Assign New ID to Portfolio";
    }
    void menuCommands()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        DbFixture db;
        DAZMain main;
        // Both messages are queued in the order they appear, before the command that raises them.
        answer(Messages::Ok, "No Portfolio ID Entries");
        answer(Messages::Ok, "There are no portfolios in this database.");
        main.mnuPF_Click(index);
        QVERIFY(!RORID::instance() || !RORID::instance()->isVisible());
        QVERIFY(!OpCancelled);
        // The same main window and database are used again, now with portfolios, so the second
        // click shows that the refusal left nothing behind that blocks the command.
        addThree(db);
        main.mnuPF_Click(index);
        QVERIFY(RORID::instance() && RORID::instance()->isVisible());
        QCOMPARE(RORID::instance()->windowTitle(), caption);
    }

    // Portfolio ID 2 typed into its box after a click that brought the window back to the front
    // (the pointer back from another window, a message closed): the keys reach the box, and Tab
    // takes the ID, its line in the second list, OK usable. Every activation gave the first list
    // the keys, so the ID went there and OK stayed grey until the second list was used.
    void idTypedAfterActivation()
    {
        DbFixture db;
        addThree(db);
        RORID *w = open(QStringLiteral("PFMerge"));
        w->activateWindow();
        // The focus widget belongs to the active window, so the focus checks mean nothing until
        // the activation has arrived.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(QApplication::focusWidget(), w->CboID); // the first list, at the opening
        QTest::keyClicks(w->TxtNew, QStringLiteral("n"));
        QWidget other;
        other.setGeometry(0, 0, 80, 60);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Clicked while the other window is active: the box becomes the focus widget inside its
        // own window, and the activation that follows must keep it.
        QTest::mouseClick(w->TxtID2, Qt::LeftButton);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(QApplication::focusWidget(), w->TxtID2);
        // The selection may come a moment after the activation, so it is waited for. The whole
        // text has to be selected, or the typed "b" would be added to the old ID instead of
        // replacing it.
        QTRY_COMPARE(w->TxtID2->selectedText(), w->TxtID2->text());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("b"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(w->TxtID2->text().trimmed(), QStringLiteral("B"));
        // Tab moved the second list to B while the first stayed on A. With N as the new ID the
        // merge has two different sources and a free target, so OK is on.
        QCOMPARE(RORID::GetID(w->CboID2, w->OptPf[4], w->OptPf[5]), QStringLiteral("B"));
        QCOMPARE(RORID::GetID(w->CboID, w->OptPf[0], w->OptPf[1]), QStringLiteral("A"));
        QVERIFY(w->CmdOK->isEnabled());
        QVERIFY(Messages::Test::shown().isEmpty());
    }

    // Duplicate with an account number no portfolio has, and the window's own Esc or close box
    // in the account box: the question about the entries is the one box (the account's check on
    // leaving put "Account Number 999 not found." over it as the question took the keyboard).
    // Kept, the account box has the keys and leaving it checks the number as before.
    void oneBoxPerWayOut_data() { OwnWayOut::addRows(); }
    void oneBoxPerWayOut()
    {
        QFETCH(QString, way);
        QFETCH(bool, letGo);
        DbFixture db;
        addThree(db);
        // A guarded pointer, because the window may be deleted when it is let go; the check after
        // the way out tests it before using it.
        const QPointer<RORID> w = open(QStringLiteral("PFDup"));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->TxtAcct->setFocus();
        // Selected so that 999 replaces the account number in the box. The portfolios have 300,
        // 100 and 200, so no account matches.
        w->TxtAcct->selectAll();
        QTest::keyClicks(w->TxtAcct, QStringLiteral("999"));
        const QString question = OwnWayOut::question(w);
        // The whole list of boxes is compared, so a second box fails the test even when the
        // question was shown too.
        QCOMPARE(OwnWayOut::take(w->TxtAcct, way, letGo), QStringList{question});
        QCOMPARE(w && w->isVisible(), !letGo);
        // What follows uses the window, which exists for certain only when it was kept.
        if (letGo)
            return;
        QTRY_COMPARE(QApplication::focusWidget(), w->TxtAcct);
        QCOMPARE(w->TxtAcct->text(), QStringLiteral("999"));
        answer(Messages::Ok, QStringLiteral("Account Number 999 not found."));
        QTest::keyClick(w->TxtAcct, Qt::Key_Tab);
    }

    // A click into the account box empties it and the ID box; leaving the empty ID box says
    // nothing (it said "Portfolio ID  is not in database.") and OK stays grey.
    void emptyIdBoxLeft()
    {
        DbFixture db;
        addThree(db);
        RORID *w = open(QStringLiteral("PFDup"));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // A real click is needed, since it is the click that empties both boxes; setting the focus
        // from code does not stand for it.
        QTest::mouseClick(w->TxtAcct, Qt::LeftButton);
        QCOMPARE(w->TxtID->text(), QString());
        w->TxtID->setFocus();
        QTest::keyClick(w->TxtID, Qt::Key_Tab);
        QVERIFY(Messages::Test::shown().isEmpty());
        QCOMPARE(w->TxtID->text(), QString());
        QVERIFY(!w->CmdOK->isEnabled());
    }

    // The three ID boxes treat a typed blank differently: the first ID and the new ID drop it ("b
    // c" becomes "BC"), the second ID keeps it ("B C"). All turn letters into capitals. Each box
    // is cleared first so that an ID already there does not mix with the keys.
    void typedIds()
    {
        DbFixture db;
        addThree(db);
        RORID *w = open(QStringLiteral("PFMerge"));
        w->TxtID->clear();
        QTest::keyClicks(w->TxtID, "b c");
        QCOMPARE(w->TxtID->text(), QStringLiteral("BC"));
        w->TxtID2->clear();
        QTest::keyClicks(w->TxtID2, "b c");
        QCOMPARE(w->TxtID2->text(), QStringLiteral("B C"));
        w->TxtNew->clear();
        QTest::keyClicks(w->TxtNew, "x y");
        QCOMPARE(w->TxtNew->text(), QStringLiteral("XY"));
    }

    // OK alone sets CurPfID, here to C padded to three characters; the other ways leave the blanks
    // set beforehand. Of the four, the close box alone reports a cancel through OpCancelled. The
    // Exit row is played with the Esc key.
    void importMode_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("curPfId");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("OK") << "OK"
                            << "C  " << false;
        QTest::newRow("close box") << "close"
                                   << "   " << true;
        QTest::newRow("Exit") << "Exit"
                              << "   " << false;
        QTest::newRow("closed by the program") << "unload"
                                               << "   " << false;
    }
    void importMode()
    {
        QFETCH(QString, how);
        QFETCH(QString, curPfId);
        QFETCH(bool, cancelled);
        DbFixture db;
        addThree(db);
        CurPfID = QStringLiteral("   ");
        // Opened without the helper above, because this mode is run with exec() and must not be
        // shown beforehand.
        RORID *w = RORID::open(Mode::ImpUserTranID);
        w->Form_Load();
        QVERIFY(w->CmdOK->isEnabled());
        // exec() blocks until the window closes, so the action is queued first and runs inside its
        // loop. Row 2 of the list is C.
        QTimer::singleShot(0, [w, how] {
            if (how == u"OK") {
                w->CboID->setCurrentIndex(2);
                w->CmdOK->click();
            } else if (how == u"close") {
                w->close(); // as the close box does
            } else if (how == u"unload") {
                RORID::unload(); // as the menu commands do
            } else {
                QTest::keyClick(w->CboID, Qt::Key_Escape);
            }
        });
        w->exec();
        QCOMPARE(CurPfID, curPfId);
        QCOMPARE(OpCancelled, cancelled);
    }

    // A mouse choice in the list opens the record window at once; a key in the list does not.
    void clickPicks()
    {
        DbFixture db;
        addThree(db);
        RORID *w = open(QStringLiteral("PFChgDel"));
        QString opened;
        // Queued before the choice, because the record window opens within it and holds up the
        // test until it is closed. The ID is read before closing, while the window still exists.
        QTimer::singleShot(0, [&opened] {
            opened = IDAdd::instance()->TxtID->text();
            IDAdd::instance()->close();
        });
        w->ClickPicks = true;
        w->CboID->setCurrentIndex(1);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand, with ClickPicks set to mark it as a mouse choice.
        emit w->CboID->activated(1);
        QCOMPARE(opened, QStringLiteral("B"));
        QCOMPARE(CurPfID, QStringLiteral("B  "));
        QCOMPARE(w->CboID->currentIndex(), 1);
        w->CboID->setFocus();
        // A key step in a QComboBox also emits activated, so the signal alone cannot decide
        // whether to open the record window. The row moves from B to C and the ID box follows,
        // with no window opened.
        QTest::keyClick(w->CboID, Qt::Key_Down);
        QCOMPARE(w->CboID->currentIndex(), 2);
        QVERIFY(!IDAdd::instance());
        QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("C"));
    }
};

// The moc include after this line is needed because a Q_OBJECT class is defined in a source file;
// without it the test class would not link.
VARNOLT_WINDOW_TEST_MAIN(TestRORID)
#include "tst_rorid.moc"
