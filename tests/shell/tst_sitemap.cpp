// The site map: its tree, what a click runs (twins told apart by their trailing blanks), Escape,
// F1, the print button and the printed outline.
#include "shell/sitemap.h"
#include "shell/sitemapoutline.h"

#include "../report/reportfixture.h"
#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "entry/state.h"
#include "platform/ui/screen.h"
#include "report/state.h"
#include "shell/dazmain.h"
#include "support/allstate.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The commands the site map ran, as "array index".
struct ScriptedCommands
{
    // One entry is added per call, in call order, so a command that ran twice shows as two entries
    // and not as one.
    QStringList ran;
    // The returned callback keeps a pointer to this object, so the object has to stay where it is
    // for as long as the window may run a command. The tests declare it ahead of the window for
    // that reason.
    VnSiteFrm::Commands commands()
    {
        return {[this](const QString &array, int index) {
            ran << QStringLiteral("%1 %2").arg(array).arg(index);
        }};
    }
};

// Looks through the whole tree, not just the top level, and compares the full text, blanks and
// case included: "Transaction Data" does not find "Transaction Data ", and "Varnolt format" does
// not find "Varnolt Format  ". A trimmed text would pick the wrong twin.
QTreeWidgetItem *itemOf(VnSiteFrm &w, const QString &text)
{
    const auto found = w.TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive |
                                                        Qt::MatchCaseSensitive);
    // QList::value returns a null pointer for an empty result, so a text that is not in the tree
    // comes back as null; click() checks for that.
    return found.value(0);
}

} // namespace

// Each test builds its own form, calls Form_Load to fill the tree, and then drives it through real
// mouse or key events or the button. The commands, the help navigator and the print set-up are
// replaced by callbacks that note what the form asked for. A test that lets the form close holds
// it in a QPointer, because closing deletes it.
class TestSiteMap : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        // Globals outlive a test: escapeCancels ends with OpCancelled true, while click() needs it
        // false and does not clear it itself. This runs ahead of each data row too.
        resetAllState();
        ScreenFixture::setStandardScreen();
        HtmlHelp = true;
    }
    void cleanup()
    {
        // The tests' callbacks hold references to their own local variables, so they must be gone
        // before the next test. Qt Test calls cleanup after a failed test as well, which a line at
        // the end of the test body would not survive.
        Common::setHelpNavigator({});
        Common::setPrintSetup({});
        TestEnv::checkUiScripts();
    }

    void treeAsLoaded()
    {
        // A mode is set first so that the empty text checked after Form_Load shows that loading
        // cleared it.
        FuncMode = Mode::DAZ;
        ScriptedCommands script;
        auto *w = new VnSiteFrm(script.commands());
        w->Form_Load();
        QCOMPARE(FuncMode.text(), QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("Site Map"));

        QStringList roots;
        for (int i = 0; i < w->TreeView1->topLevelItemCount(); ++i)
            roots << w->TreeView1->topLevelItem(i)->text(0);
        // Comparing the whole list checks the order and the number of the headings as well as
        // their names.
        QCOMPARE(roots, (QStringList{"File", "Portfolio", "Transactions", "Performance", "Listings",
                                     "Options", "Help"}));
        // The twins hang under their own headings, with their blanks.
        QTreeWidgetItem *ownFormat = itemOf(*w, "Varnolt format");
        QCOMPARE(ownFormat->parent()->text(0), QStringLiteral("Import"));
        // Children count from 0, so this is the second one; the click rows below expect the same
        // node to run index 1 of mnuVNWin.
        QCOMPARE(ownFormat->child(1)->text(0), QStringLiteral("Transaction Data "));
        QCOMPARE(itemOf(*w, "User Defined ")->parent()->text(0),
                 QStringLiteral("Undo Transaction Data Import"));
        QCOMPARE(itemOf(*w, "Transaction Data")->parent()->text(0), QStringLiteral("Export"));
        QVERIFY(ownFormat->isExpanded());
        QVERIFY(itemOf(*w, "Graph")->isExpanded());
        QVERIFY(!itemOf(*w, "Options")->isExpanded());
        // Below the main window's caption and menu bar, down to the screen's bottom.
        QCOMPARE(w->TreeView1->toolTip(),
                 QStringLiteral("Click function name to activate function.  Double-click heading "
                                "names to expand or collapse tree."));
        QCOMPARE(w->CmdPrint->toolTip(), QStringLiteral("Print complete Site Map"));
        // The Exit button lies under the tree.
        QCOMPARE(w->CmdExit->pos(), w->TreeView1->pos());
        delete w;
    }

    void click_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs"); // "" nothing
        QTest::addColumn<bool>("stays");   // the site map stays open
        // This row and the next differ by one trailing blank in the text and run different
        // commands, so the blanks must stay in the data.
        QTest::newRow("export twin") << "Transaction Data"
                                     << "mnuExport 1" << false;
        QTest::newRow("own-format twin, one blank") << "Transaction Data "
                                                    << "mnuVNWin 1" << false;
        QTest::newRow("own-format portfolios") << "Portfolio ID Data "
                                               << "mnuVNWin 0" << false;
        QTest::newRow("import user defined") << "User Defined"
                                             << "mnuCnv 3" << false;
        QTest::newRow("undo user defined, one blank") << "User Defined "
                                                      << "mnuUndo 3" << false;
        // This leaf differs from the heading "Varnolt format" in its capital F as well as in its
        // two blanks; the heading runs nothing and leaves the window open.
        QTest::newRow("undo own format, two blanks") << "Varnolt Format  "
                                                     << "mnuUndo 0" << false;
        QTest::newRow("undo Tessaline") << "Tessaline Database  "
                                        << "mnuUndo 1" << false;
        QTest::newRow("import Holdarin") << "Holdarin Database"
                                         << "mnuCnv 2" << false;
        QTest::newRow("change/delete") << "Change/Delete "
                                       << "mnuPF 1" << false;
        QTest::newRow("gain/loss") << "Portfolio Gain/Loss"
                                   << "mnuPerformance 2" << false;
        QTest::newRow("new database") << "New Database"
                                      << "mnuFile 0" << false;
        QTest::newRow("set data path") << "Set Data Path"
                                       << "mnuFile 11" << false;
        QTest::newRow("repair") << "Repair Database"
                                << "mnuFile 15" << false;
        QTest::newRow("rolling") << "Rolling Period Average"
                                 << "mnuGraph 2" << false;
        QTest::newRow("report title") << "Report Title"
                                      << "mnuReports 3" << false;
        QTest::newRow("help contents") << "Help"
                                       << "MnuHelp 0" << false;
        QTest::newRow("options closes, runs nothing") << "Options"
                                                      << "" << false;
        for (const char *heading :
             {"File", "Export", "Import", "Varnolt format", "Undo Transaction Data Import",
              "Portfolio", "Transactions", "Performance", "Graph", "Listings"})
            QTest::addRow("heading %s", heading) << heading << "" << true;
    }
    void click()
    {
        QFETCH(QString, text);
        QFETCH(QString, runs);
        QFETCH(bool, stays);
        ScriptedCommands script;
        // The pointer turns null when the closed form is deleted, which lets the checks below ask
        // about the form without touching freed memory.
        QPointer<VnSiteFrm> w = new VnSiteFrm(script.commands());
        w->Form_Load();
        w->show();
        QTreeWidgetItem *item = itemOf(*w, text);
        QVERIFY(item);
        // A real click on the node, where the tree shows it.
        w->TreeView1->scrollToItem(item);
        // The rectangle is in viewport coordinates, which is why the click goes to the viewport.
        // It must be read after the scroll, since scrolling moves it and opens collapsed parents.
        const QRect place = w->TreeView1->visualItemRect(item);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, place.center());
        // An empty `runs` becomes an empty list, not a list holding one empty string. The whole
        // list is compared, so a click that ran a second command would fail.
        QCOMPARE(script.ran, runs.isEmpty() ? QStringList() : QStringList{runs});
        // The form may go away some time after the click, so the condition is polled while events
        // run. A deleted form and a hidden one both count as closed.
        QTRY_COMPARE(!w.isNull() && w->isVisible(), stays);
        // Leaving by a command, or by "Options", is not a cancel; escapeCancels shows the
        // contrast.
        QVERIFY(!OpCancelled);
        // Needed for the headings, whose form is still open; where the form has already gone the
        // pointer is null and the delete does nothing.
        delete w;
    }

    // A double-click on a command: its first click runs the command, whose window opens where
    // the site map stood (as the report entry does); the second click of the double-click does
    // not land on that window. A click there once the double-click time has passed does.
    void doubleClickOnACommand()
    {
        // A double-click time long enough for this build to open the window within it.
        const int interval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(2000);
        // A failed QVERIFY returns from the function at once, and the interval belongs to the
        // whole application, so a guard puts it back on each way out.
        const auto restore =
            qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
        int pressed = 0;
        QPointer<QPushButton> opened;
        QPointer<VnSiteFrm> w;
        // The callback holds `w` by reference, so it may be made while `w` is still null; the form
        // is assigned well before a click can run the command.
        const auto open = [&](const QString &, int) {
            opened = new QPushButton(QStringLiteral("Report"));
            opened->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(opened, &QPushButton::clicked, [&pressed] { ++pressed; });
            // The same place as the site map, so that the point clicked in the tree lies inside
            // this button too.
            opened->setGeometry(w->geometry());
            opened->show();
        };
        w = new VnSiteFrm({open});
        w->Form_Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTreeWidgetItem *item = itemOf(*w, "Rate of Return");
        w->TreeView1->scrollToItem(item);
        // The point is kept in screen coordinates, because the second click goes to another window
        // and the tree it was measured in is gone by then.
        const QPoint at =
            w->TreeView1->viewport()->mapToGlobal(w->TreeView1->visualItemRect(item).center());
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {},
                          w->TreeView1->viewport()->mapFromGlobal(at));
        QTRY_VERIFY(w.isNull());
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        // Still within the 2000 ms set above, at the same screen point, so it counts as the second
        // half of the double-click and the button must not report it.
        QTest::mouseClick(opened, Qt::LeftButton, {}, opened->mapFromGlobal(at));
        QCOMPARE(pressed, 0);
        // Waits 2100 ms, that is 100 ms past the double-click time, so that the next click is one
        // of its own and brings the count to 1.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(opened, Qt::LeftButton, {}, opened->mapFromGlobal(at));
        QCOMPARE(pressed, 1);
        delete opened;
    }

    void escapeCancels()
    {
        ScriptedCommands script;
        QPointer<VnSiteFrm> w = new VnSiteFrm(script.commands());
        w->Form_Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->TreeView1->setFocus();
        QTest::keyClick(w->TreeView1, Qt::Key_Escape);
        // Checked without waiting: the flag has to be set by the time the key press returns, while
        // the form's deletion may follow later.
        QVERIFY(OpCancelled);
        QTRY_VERIFY(w.isNull());
        QVERIFY(script.ran.isEmpty());
    }

    void f1OpensItsTopic()
    {
        QStringList topics;
        // Keeps the part after the '#'. Without a '#' indexOf gives -1 and mid(0) keeps the whole
        // address, so the comparison fails and shows it.
        Common::setHelpNavigator(
            [&topics](const QString &address) { topics << address.mid(address.indexOf('#') + 1); });
        ScriptedCommands script;
        // The form can live on the stack here because F1 must leave it open; a form that closed
        // would be deleted while the stack still owns it.
        VnSiteFrm w(script.commands());
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        w.TreeView1->setFocus();
        QTest::keyClick(w.TreeView1, Qt::Key_F1);
        QCOMPARE(topics, QStringList{"Site_Map"});
        QVERIFY(w.isVisible());
    }

    // The print button: the print set-up with the button and the tree disabled, then the fixed
    // outline into the chosen file; a cancelled set-up prints nothing.
    // The window opens below the main window's banner, so the menu bar and toolbar above it stay
    // in sight, and reaches down to the screen's foot, not past it.
    void belowTheBanner()
    {
        DAZMain main;
        main.resize(700, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        ScriptedCommands script;
        VnSiteFrm w(script.commands());
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The height as y gives the first pixel row under the banner, in screen coordinates, so a
        // frame starting exactly there passes.
        const int bannerBottom = main.ImageApp->mapToGlobal(QPoint(0, main.ImageApp->height())).y();
        QVERIFY2(w.frameGeometry().top() >= bannerBottom,
                 qPrintable(
                     QStringLiteral("%1 above %2").arg(w.frameGeometry().top()).arg(bannerBottom)));
        // ScreenH is in twips and has to be converted before it is compared with the frame, which
        // is in pixels.
        QVERIFY(w.frameGeometry().bottom() <= Screen::twipsToPixelsY(ScreenH));
    }

    void printButton_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("printed to a file") << false;
        QTest::newRow("set-up cancelled") << true;
    }
    void printButton()
    {
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        const QString file = dir.filePath("sitemap.rpt");
        ScriptedCommands script;
        VnSiteFrm w(script.commands());
        w.Form_Load();
        bool disabledMeanwhile = false;
        // The tree and the button are disabled just while the set-up runs, so their state is read
        // from inside the callback. The flag also proves that the callback was called.
        Common::setPrintSetup([&] {
            disabledMeanwhile = !w.CmdPrint->isEnabled() && !w.TreeView1->isEnabled();
            if (cancel) {
                OpCancelled = true;
                return;
            }
            ToPrinter = QStringLiteral("N");
            ToFile = QStringLiteral("Y");
            RptFile = file;
        });
        // Collapsed nodes do not change the printed outline.
        w.TreeView1->collapseAll();
        // click() returns when printing is over, so the file can be checked right after it.
        w.CmdPrint->click();
        QVERIFY(disabledMeanwhile);
        QVERIFY(w.CmdPrint->isEnabled() && w.TreeView1->isEnabled());
        // Holds in the cancelled row too, where the set-up made the flag true: the print button
        // clears it again before it returns.
        QVERIFY(!OpCancelled);
        if (cancel)
            QVERIFY(!QFile::exists(file));
        else
            QVERIFY(
                ReportFixture::matchesGolden("sitemap-outline.txt", ReportFixture::readAll(file)));
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the moc output has to be included after it.
VARNOLT_WINDOW_TEST_MAIN(TestSiteMap)
#include "tst_sitemap.moc"
