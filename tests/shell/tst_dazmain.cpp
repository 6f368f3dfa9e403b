// The main window: controls, options, progress gauge, utility controls.
#include "app/state.h"
#include "shell/dazmain.h"
#include "shell/sortedlist.h"

#include "common/ui/typedentries.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "entry/ui/dazentry.h"
#include "entry/ui/entryfixture.h"
#include "import/ui/importwin.h"
#include "platform/dao/dao.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/grid.h"
#include "portfolios/ui/idadd.h"
#include "portfolios/ui/rorid.h"
#include "report/titlestore.h"
#include "report/ui/headerdlg.h"
#include "report/ui/rpttitle.h"
#include "shell/initandrun.h"
#include "support/daohelpers.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/modalwait.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"
#include "transactions/ui/multent.h"
#include "transactions/ui/portf.h"
#include "transactions/ui/portfmult.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <optional>

namespace {

// The shown top-level window of that object or class name, or none.
QWidget *shownWindow(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if ((top->objectName() == name || QLatin1String(top->metaObject()->className()) == name) &&
            top->isVisible())
            return top;
    return nullptr;
}

// Portfolio "A" with the two Balance records every report entry asks for.
void addTwoBalances(DbFixture &db)
{
    db.addPortfolio("A", "Alpha");
    db.addTran("A", "2023-12-31", "B", "100");
    db.addTran("A", "2024-12-31", "B", "110");
}

int storedDeposits()
{
    dao::Recordset rs =
        TranDb.openSnapshot(QStringLiteral("SELECT COUNT(*) FROM [Portf] WHERE [Tran Type] = 'D'"));
    return rs.field(0).toInt();
}

} // namespace

class TestDAZMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        WindowTest::initTest();
        ScreenFixture::setStandardScreen();
    }
    void cleanup() { TestEnv::checkUiScripts(); }

    // Transactions > Single Portfolio and the toolbar's Transactions button open the transaction
    // window on the current portfolio; a database without portfolios says so and shows nothing.
    void transactionsCommand_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::addColumn<bool>("withPortfolio");
        QTest::newRow("menu") << false << true;
        QTest::newRow("toolbar") << true << true;
        QTest::newRow("no portfolio") << false << false;
    }
    void transactionsCommand()
    {
        QFETCH(bool, fromToolbar);
        QFETCH(bool, withPortfolio);
        DbFixture db;
        if (withPortfolio) {
            db.addPortfolio("A", "Alpha");
            db.addTran("A", "2024-01-31", "D", "12.5");
        } else {
            Messages::Test::answer(Messages::Ok, QStringLiteral("Database contains no Portfolio."));
        }
        DAZMain w;
        if (fromToolbar)
            w.Toolbar1_ButtonClick("Trans");
        else
            w.Menus.action(QStringLiteral("mnuTran"), 0)->trigger();
        QCOMPARE(FuncMode.text(), Mode::PFSingle.toString());
        auto *portf = w.findChild<QWidget *>("Portf");
        QVERIFY(portf);
        QCOMPARE(portf->isVisible(), withPortfolio);
        if (!withPortfolio)
            return;
        QCOMPARE(portf->windowTitle(), QStringLiteral("Transactions - Add/Change/Delete"));
        const auto *grid = portf->findChild<Grid *>("Grid1");
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("Deposit"));
        QCOMPARE(grid->TextMatrix(2, 2), QStringLiteral("12.50"));
        portf->close();
    }

    // A command reached by its keyboard shortcut opens no menu, yet closes the window the user
    // had open before, as the same command chosen from its menu does. The key is typed in that
    // window, which has the keyboard: the main window's shortcuts work from every window.
    void shortcutClosesChildWindows_data()
    {
        QTest::addColumn<int>("openMenu"); // 1 "&Portfolio", 2 "&Transactions", 3 "&Performance"
        QTest::addColumn<QString>("openArray");
        QTest::addColumn<int>("openIndex");
        QTest::addColumn<QString>("openWindow");
        QTest::addColumn<QString>("shortcutArray");
        QTest::addColumn<int>("shortcutIndex");
        QTest::addColumn<QString>("shortcutWindow");
        QTest::newRow("Add Portfolio, then Ctrl+M") << 1 << "mnuPF" << 0 << "IDAdd"
                                                    << "mnuTran" << 1 << "PortfMult";
        QTest::newRow("rate of return entry, then Ctrl+T")
            << 3 << "mnuPerformance" << 1 << "DAZEntry"
            << "mnuTran" << 0 << "Portf";
        QTest::newRow("transaction window, then Ctrl+P") << 2 << "mnuTran" << 0 << "Portf"
                                                         << "mnuPerformance" << 1 << "DAZEntry";
        QTest::newRow("multi-portfolio window, then Ctrl+G") << 2 << "mnuTran" << 1 << "PortfMult"
                                                             << "mnuGraph" << 0 << "GraphEntry";
        QTest::newRow("balance graph entry, then Ctrl+R") << 3 << "mnuGraph" << 0 << "GraphEntry"
                                                          << "mnuGraph" << 1 << "DAZEntry";
    }
    void shortcutClosesChildWindows()
    {
        QFETCH(int, openMenu);
        QFETCH(QString, openArray);
        QFETCH(int, openIndex);
        QFETCH(QString, openWindow);
        QFETCH(QString, shortcutArray);
        QFETCH(int, shortcutIndex);
        QFETCH(QString, shortcutWindow);
        DbFixture db;
        addTwoBalances(db);
        DAZMain w;
        MainForm = &w;
        w.show();
        // From the menu: opening it, then its item.
        emit w.mnuMenu[openMenu]->aboutToShow();
        w.Menus.action(openArray, openIndex)->trigger();
        QWidget *opened = shownWindow(openWindow);
        QVERIFY(opened);
        // The key typed in the window just opened, which has the keyboard.
        opened->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(opened));
        const QKeySequence key = w.Menus.action(shortcutArray, shortcutIndex)->shortcut();
        QVERIFY(!key.isEmpty());
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == opened ? focus : opened, key[0].key(),
                        key[0].keyboardModifiers());
        QTRY_VERIFY(!shownWindow(openWindow));
        QVERIFY(shownWindow(shortcutWindow));
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // A Deposit typed in the transaction window and kept there (Cancel at "Accept this Record?"
    // when a main-window command closes the child windows first): the command does not run, the
    // window keeps every typed cell, and File > Exit does not end the program (the window closed
    // and the record was gone, or the program ended under it). OK stores the record and the
    // command runs.
    void commandWaitsForKeptEntry_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("menu item") << "menu";
        QTest::newRow("toolbar button") << "toolbar";
        QTest::newRow("File > Exit (Esc in the main window)") << "exit";
    }
    void commandWaitsForKeptEntry()
    {
        QFETCH(QString, route);
        DbFixture db;
        addTwoBalances(db);
        DAZMain w;
        MainForm = &w;
        w.show();
        w.Menus.action(QStringLiteral("mnuTran"), 0)->trigger();
        auto *portf = qobject_cast<Portf *>(shownWindow(QStringLiteral("Portf")));
        QVERIFY(portf);
        portf->OptType[1]->click();
        QTest::keyClicks(portf->Text1, QStringLiteral("08/31/2024"));
        QTest::keyClick(portf->Text1, Qt::Key_Return);
        QTest::keyClicks(portf->Text1, QStringLiteral("150"));
        const auto run = [&] {
            if (route == u"menu")
                w.Menus.action(QStringLiteral("mnuPerformance"), 1)->trigger();
            else if (route == u"toolbar")
                w.Toolbar1_ButtonClick(QStringLiteral("TranList"));
            else
                w.CmdExit_Click();
        };
        Messages::Test::answer(Messages::Cancel, QStringLiteral("Accept this Record?"));
        run();
        QVERIFY(portf->isVisible());
        QCOMPARE(portf->Grid1->TextMatrix(1, 1), QStringLiteral("08/31/2024"));
        QCOMPARE(portf->Grid1->TextMatrix(1, 2), QStringLiteral("150.00"));
        QVERIFY(portf->RecChanged);
        QVERIFY(!shownWindow(QStringLiteral("DAZEntry")));
        QVERIFY(w.isVisible());
        QVERIFY(!w.Exiting);
        QVERIFY(TranDb.isOpen());
        QCOMPARE(storedDeposits(), 0);
        if (route == u"exit") {
            portf->CmdUnDo->click();
            portf->close();
            QVERIFY(!portf->isVisible());
        } else {
            Messages::Test::answer(Messages::Ok, QStringLiteral("Accept this Record?"));
            run();
            QVERIFY(!portf->isVisible());
            QCOMPARE(storedDeposits(), 1);
            QVERIFY(shownWindow(QStringLiteral("DAZEntry")));
        }
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // Report Setup's "Edit Report Title" opens the title editor whatever mode the command run
    // before it left set: after Set Data Path it opened the data-path panel (whose Save changes
    // the data folder and ends the program), after Ctrl+T the transaction notice. The mode stays
    // that of the command.
    void reportSetupEditsTitles_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::newRow("File > Set Data Path") << "mnuFile" << 11;
        QTest::newRow("Ctrl+T") << "mnuTran" << 0;
        QTest::newRow("Ctrl+M") << "mnuTran" << 1;
        QTest::newRow("Add Portfolio") << "mnuPF" << 0;
        QTest::newRow("Change/Delete Portfolio") << "mnuPF" << 1;
        QTest::newRow("Change Portfolio ID") << "mnuPF" << 5;
        QTest::newRow("Ctrl+G") << "mnuGraph" << 0;
        QTest::newRow("Rolling Period Return") << "mnuGraph" << 2;
        QTest::newRow("Rate of Return") << "mnuPerformance" << 1;
        QTest::newRow("Listings > Portfolio ID's") << "mnuReports" << 1;
        QTest::newRow("User Defined Import") << "mnuCnv" << 3;
    }
    void reportSetupEditsTitles()
    {
        QFETCH(QString, array);
        QFETCH(int, index);
        DbFixture db;
        addTwoBalances(db);
        QVERIFY(TitleStore::save(QStringLiteral("Quarterly review"), nullptr));
        const QString dataPath = Settings::getSetting(QStringLiteral("DataPath"));
        DAZMain w;
        MainForm = &w;
        w.show();
        w.Menus.action(array, index)->trigger();
        const QString mode = FuncMode;
        QVERIFY(!mode.isEmpty());
        w.CloseChildForms();
        QString caption, text;
        bool editor = false;
        ModalWait::whenShown<HeaderDlg>([&](HeaderDlg *setup) {
            QVERIFY(setup);
            ModalWait::whenShown<RptTitle>([&](RptTitle *title) {
                QVERIFY(title);
                caption = title->windowTitle();
                editor = title->isEditor() && title->TxtTitle->isVisibleTo(title) &&
                         !title->TxtTitle->isReadOnly();
                text = title->TxtTitle->toPlainText();
                title->CmdExit->click();
            });
            QTest::mouseClick(setup->CmdEdit, Qt::LeftButton);
            setup->reject();
        });
        HeaderDlg::run(80, &w);
        QCOMPARE(caption, QStringLiteral("Report Title"));
        QVERIFY(editor);
        QCOMPARE(text.trimmed(), QStringLiteral("Quarterly review"));
        QCOMPARE(FuncMode.text(), mode);
        QCOMPARE(Settings::getSetting(QStringLiteral("DataPath")), dataPath);
        QVERIFY(!w.Exiting);
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // A window holding typed entries not saved, then a main-window command: the command asks,
    // and No keeps the window with every entry and does not run; Yes closes it and runs. The
    // window went without a word and its entries with it (Add Portfolio's ID and name typed,
    // then Ctrl+T). Opening a menu only leaves such a window as it is; a window with nothing
    // typed closes without a question.
    void commandAsksForTypedEntries_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("route"); // the command: a menu item, the toolbar, File > Exit
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("letGo");
        QTest::newRow("Add Portfolio, Ctrl+T, No") << "IDAdd"
                                                   << "menu" << true << false;
        QTest::newRow("Add Portfolio, Ctrl+T, Yes") << "IDAdd"
                                                    << "menu" << true << true;
        QTest::newRow("Add Portfolio, toolbar, No") << "IDAdd"
                                                    << "toolbar" << true << false;
        QTest::newRow("Add Portfolio, File > Exit, No") << "IDAdd"
                                                        << "exit" << true << false;
        QTest::newRow("Add Portfolio, nothing typed") << "IDAdd"
                                                      << "menu" << false << true;
        QTest::newRow("Set Data Path, No") << "RptTitle"
                                           << "menu" << true << false;
        QTest::newRow("Set Data Path, nothing typed") << "RptTitle"
                                                      << "menu" << false << true;
        QTest::newRow("Recurring Entries, No") << "MultEnt"
                                               << "menu" << true << false;
        QTest::newRow("Recurring Entries, Yes") << "MultEnt"
                                                << "menu" << true << true;
        QTest::newRow("Recurring Entries, nothing typed") << "MultEnt"
                                                          << "menu" << false << true;
        QTest::newRow("import definition, No") << "Import"
                                               << "toolbar" << true << false;
        QTest::newRow("import definition, nothing typed") << "Import"
                                                          << "toolbar" << false << true;
        QTest::newRow("Merge Portfolios, No") << "Merge"
                                              << "menu" << true << false;
        QTest::newRow("Merge Portfolios, Yes") << "Merge"
                                               << "toolbar" << true << true;
        QTest::newRow("Merge Portfolios, File > Exit, No") << "Merge"
                                                           << "exit" << true << false;
        QTest::newRow("Merge Portfolios, nothing typed") << "Merge"
                                                         << "menu" << false << true;
        QTest::newRow("Duplicate Portfolio, No") << "Dup"
                                                 << "menu" << true << false;
        QTest::newRow("Change Portfolio ID, No") << "ReName"
                                                 << "toolbar" << true << false;
        QTest::newRow("Change Portfolio ID, nothing typed") << "ReName"
                                                            << "menu" << false << true;
        QTest::newRow("Report Title, No") << "Title"
                                          << "menu" << true << false;
        QTest::newRow("Report Title, Yes") << "Title"
                                           << "menu" << true << true;
    }
    void commandAsksForTypedEntries()
    {
        QFETCH(QString, window);
        QFETCH(QString, route);
        QFETCH(bool, typed);
        QFETCH(bool, letGo);
        DbFixture db;
        addTwoBalances(db);
        const QString dataPath = Settings::getSetting(QStringLiteral("DataPath"));
        DAZMain w;
        MainForm = &w;
        w.show();
        QPointer<QLineEdit> box;
        QString entry;
        if (window == u"IDAdd") {
            w.Menus.action(QStringLiteral("mnuPF"), 0)->trigger();
            auto *add = qobject_cast<IDAdd *>(shownWindow(window));
            QVERIFY(add);
            if (typed)
                QTest::keyClicks(add->TxtID, QStringLiteral("B"));
            box = add->TxtName;
            entry = QStringLiteral("Beta");
        } else if (window == u"RptTitle") {
            w.Menus.action(QStringLiteral("mnuFile"), 11)->trigger();
            auto *panel = qobject_cast<RptTitle *>(shownWindow(window));
            QVERIFY(panel);
            box = panel->TxtDataPath;
            box->selectAll();
            entry = QStringLiteral("/srv/elsewhere");
        } else if (window == u"MultEnt") {
            w.Menus.action(QStringLiteral("mnuTran"), 0)->trigger();
            auto *portf = qobject_cast<Portf *>(shownWindow(QStringLiteral("Portf")));
            QVERIFY(portf);
            portf->CmdMult->click();
            auto *recurring = qobject_cast<MultEnt *>(shownWindow(window));
            QVERIFY(recurring);
            box = recurring->TxtAmt;
            entry = QStringLiteral("25");
        } else if (window == u"Import") {
            w.Menus.action(QStringLiteral("mnuCnv"), 3)->trigger();
            auto *import = qobject_cast<Import *>(shownWindow(window));
            QVERIFY(import);
            box = import->TxtComment;
            entry = QStringLiteral("Bank statement");
        } else if (window == u"Title") {
            // Modal: the command comes from inside its loop, as a key the main window's menus
            // still take would.
            titleEditorAsks(w, typed, letGo);
            return;
        } else {
            // Merge, Duplicate, Change Portfolio ID: the identification window, a new ID typed.
            const int index = window == u"Merge" ? 3 : window == u"Dup" ? 4 : 5;
            w.Menus.action(QStringLiteral("mnuPF"), index)->trigger();
            auto *ids = qobject_cast<RORID *>(shownWindow(QStringLiteral("RORID")));
            QVERIFY(ids);
            box = ids->TxtNew;
            entry = QStringLiteral("N");
            window = QStringLiteral("RORID");
        }
        const QPointer<QWidget> opened = shownWindow(window);
        const QString title = opened->windowTitle();
        if (typed) {
            box->setFocus();
            QTest::keyClicks(box, entry);
            // Opening a menu asks nothing and leaves the window.
            emit w.mnuMenu[3]->aboutToShow();
            QVERIFY(opened && opened->isVisible());
            QVERIFY(box->text().endsWith(entry));
            Messages::Test::answer(letGo ? Messages::Yes : Messages::No,
                                   QStringLiteral("holds entries that are not saved"));
        }
        if (route == u"menu")
            w.Menus.action(QStringLiteral("mnuPerformance"), 1)->trigger();
        else if (route == u"toolbar")
            w.Toolbar1_ButtonClick(QStringLiteral("DAZRpt"));
        else
            w.CmdExit_Click();
        QCOMPARE(Messages::Test::shownTexts().size(), typed ? 1 : 0);
        if (typed) {
            QVERIFY(Messages::Test::shownTexts().constFirst().contains(title));
            QCOMPARE(Messages::Test::shown().constFirst().defaultButton, Messages::DefaultSecond);
        }
        QTRY_COMPARE(bool(shownWindow(window)), !letGo);
        QCOMPARE(bool(shownWindow(QStringLiteral("DAZEntry"))), letGo);
        if (!letGo) {
            QVERIFY(box);
            QVERIFY(box->text().endsWith(entry));
            QVERIFY(w.isVisible());
            QVERIFY(!w.Exiting);
            QVERIFY(TranDb.isOpen());
        }
        QCOMPARE(NameInfoTbl.recordCount(), 1);
        QCOMPARE(Settings::getSetting(QStringLiteral("DataPath")), dataPath);
        if (!letGo)
            Messages::Test::answer(Messages::Yes, QStringLiteral("holds entries"));
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // The Report Title editor (modal, from Listings) with a line typed, then a command of the
    // main window: asked as every window with typed entries is.
    void titleEditorAsks(DAZMain &w, bool typed, bool letGo)
    {
        bool shown = false, keptOpen = false;
        QString kept;
        ModalWait::whenShown<RptTitle>([&](RptTitle *title) {
            QVERIFY(title);
            shown = true;
            QTest::keyClicks(title->TxtTitle, QStringLiteral("Example Family Office"));
            if (typed)
                Messages::Test::answer(letGo ? Messages::Yes : Messages::No,
                                       QStringLiteral("holds entries that are not saved"));
            w.Menus.action(QStringLiteral("mnuPerformance"), 1)->trigger();
            keptOpen = title->isVisible();
            kept = title->TxtTitle->toPlainText();
            if (keptOpen)
                title->CmdExit->click();
        });
        w.Menus.action(QStringLiteral("mnuReports"), 3)->trigger();
        QVERIFY(shown);
        QCOMPARE(Messages::Test::shownTexts().size(), 1);
        QVERIFY(Messages::Test::shownTexts().constFirst().contains(u"Report Title"));
        QCOMPARE(keptOpen, !letGo);
        if (!letGo)
            QVERIFY(kept.contains(u"Example Family Office"));
        QCOMPARE(bool(shownWindow(QStringLiteral("DAZEntry"))), letGo);
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // A window's own Esc or close box over typed entries: Add Portfolio (an ID and a name typed),
    // Merge (the new ID typed) and the Report Title editor (a line typed) ask as a command of
    // the main window asks; No keeps the window with the text, whose Save then stores it; Yes
    // closes. With nothing typed the window closes at once. (They closed, the entries gone.)
    void ownCloseAsksForTypedEntries_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way"); // Esc or the close box
        QTest::addColumn<int>("answer");  // -1: nothing typed
        for (const char *window : {"Add Portfolio", "Merge", "Report Title"}) {
            QTest::addRow("%s, Esc, No", window) << window << "Esc" << int(Messages::No);
            QTest::addRow("%s, Esc, Yes", window) << window << "Esc" << int(Messages::Yes);
            QTest::addRow("%s, Esc, nothing typed", window) << window << "Esc" << -1;
            if (QByteArray(window) != "Merge")
                QTest::addRow("%s, close box, No", window)
                    << window << "close box" << int(Messages::No);
        }
    }
    void ownCloseAsksForTypedEntries()
    {
        QFETCH(QString, window);
        QFETCH(QString, way);
        QFETCH(int, answer);
        DbFixture db;
        addTwoBalances(db);
        DAZMain w;
        MainForm = &w;
        w.show();
        const bool typed = answer >= 0;
        // The way out taken, as the user takes it: Esc in the box typed into, or the frame's
        // close box (a close from the window system).
        const auto leave = [&](QWidget *box) {
            if (typed)
                Messages::Test::answer(Messages::Answer(answer),
                                       QStringLiteral("holds entries that are not saved"));
            QWidget *window = box->window();
            if (way == u"Esc") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                WindowTest::clickCloseBox(window);
            }
            QCOMPARE(Messages::Test::shownTexts().size(), typed ? 1 : 0);
        };
        const bool kept = answer == Messages::No;
        if (window == u"Report Title") {
            bool stayed = false;
            ModalWait::whenShown<RptTitle>([&](RptTitle *title) {
                QVERIFY(title);
                if (typed)
                    QTest::keyClicks(title->TxtTitle, QStringLiteral("Example Family Office"));
                leave(title->TxtTitle);
                stayed = title->isVisible();
                if (stayed) {
                    QVERIFY(title->TxtTitle->toPlainText().contains(u"Example Family Office"));
                    title->CmdOK->click();
                    title->CmdExit->click();
                }
            });
            w.Menus.action(QStringLiteral("mnuReports"), 3)->trigger();
            QCOMPARE(stayed, kept);
            QCOMPARE(TitleStore::editorText().contains(u"Example Family Office"), kept);
        } else if (window == u"Add Portfolio") {
            w.Menus.action(QStringLiteral("mnuPF"), 0)->trigger();
            auto *add = qobject_cast<IDAdd *>(shownWindow(QStringLiteral("IDAdd")));
            QVERIFY(add);
            add->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(add));
            if (typed) {
                QTest::keyClicks(add->TxtID, QStringLiteral("B"));
                add->TxtName->setFocus();
                QTest::keyClicks(add->TxtName, QStringLiteral("Beta"));
            }
            const QPointer<IDAdd> guard(add);
            leave(add->TxtName);
            QTRY_COMPARE(bool(shownWindow(QStringLiteral("IDAdd"))), kept);
            if (kept) {
                QCOMPARE(add->TxtID->text(), QStringLiteral("B"));
                QCOMPARE(add->TxtName->text(), QStringLiteral("Beta"));
                add->CmdOK->click();
                QCOMPARE(NameInfoTbl.recordCount(), 2);
            }
        } else {
            w.Menus.action(QStringLiteral("mnuPF"), 3)->trigger();
            auto *ids = qobject_cast<RORID *>(shownWindow(QStringLiteral("RORID")));
            QVERIFY(ids);
            ids->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(ids));
            if (typed) {
                ids->TxtNew->setFocus();
                QTest::keyClicks(ids->TxtNew, QStringLiteral("N"));
            }
            leave(ids->TxtNew);
            QTRY_COMPARE(bool(shownWindow(QStringLiteral("RORID"))), kept);
            if (kept) {
                QVERIFY(ids->TxtNew->text().endsWith(u'N'));
                Messages::Test::answer(Messages::Yes, QStringLiteral("holds entries"));
            }
        }
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // The Report Title editor whose Save stored an empty title stays open; what it stored is no
    // entry to lose: the next command closes it without a question (it asked "holds entries that
    // are not saved" about the title just emptied).
    void titleSavedEmptyIsNoEntryToLose()
    {
        DbFixture db;
        addTwoBalances(db);
        QVERIFY(TitleStore::save(QStringLiteral("Quarterly review"), nullptr));
        DAZMain w;
        MainForm = &w;
        w.show();
        bool keptAfterSave = false, closedByCommand = false;
        ModalWait::whenShown<RptTitle>([&](RptTitle *title) {
            QVERIFY(title);
            title->TxtTitle->selectAll();
            QTest::keyClick(title->TxtTitle, Qt::Key_Delete);
            QVERIFY(title->TxtTitle->toPlainText().isEmpty());
            title->CmdOK->click();
            keptAfterSave = title->isVisible();
            w.Menus.action(QStringLiteral("mnuPerformance"), 1)->trigger();
            closedByCommand = !title->isVisible();
            if (!closedByCommand)
                title->CmdExit->click();
        });
        w.Menus.action(QStringLiteral("mnuReports"), 3)->trigger();
        QVERIFY(keptAfterSave);
        QCOMPARE(Messages::Test::shownTexts(), QStringList());
        QVERIFY(closedByCommand);
        QVERIFY(TitleStore::editorText().isEmpty());
        QVERIFY(shownWindow(QStringLiteral("DAZEntry")));
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // Minimising the main window leaves every window with typed entries as it is, without a
    // question: the transaction windows keep the record or the cell being typed (closed
    // afterwards, the record's window asks "Accept this Record?", the others whether to lose
    // what was typed in them).
    void minimiseKeepsTypedEntries_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("Add Portfolio") << "IDAdd";
        QTest::newRow("Merge Portfolios") << "Merge";
        QTest::newRow("Duplicate Portfolio") << "Dup";
        QTest::newRow("Change Portfolio ID") << "ReName";
        QTest::newRow("Ctrl+T, a record typed") << "Portf";
        QTest::newRow("Ctrl+T, a date in the editor") << "PortfEditor";
        QTest::newRow("Ctrl+M, an amount in the editor") << "PortfMult";
        QTest::newRow("Recurring Entries") << "MultEnt";
        QTest::newRow("import definition") << "Import";
        QTest::newRow("Set Data Path") << "RptTitle";
    }
    void minimiseKeepsTypedEntries()
    {
        QFETCH(QString, window);
        DbFixture db;
        addTwoBalances(db);
        DAZMain w;
        MainForm = &w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QPointer<QWidget> opened;
        QPointer<QLineEdit> box;
        QString entry;
        const auto transactions = [&]() -> Portf * {
            w.Menus.action(QStringLiteral("mnuTran"), 0)->trigger();
            return qobject_cast<Portf *>(shownWindow(QStringLiteral("Portf")));
        };
        if (window == u"IDAdd") {
            w.Menus.action(QStringLiteral("mnuPF"), 0)->trigger();
            auto *add = qobject_cast<IDAdd *>(shownWindow(window));
            QVERIFY(add);
            opened = add;
            box = add->TxtID;
            entry = QStringLiteral("B");
        } else if (window == u"Merge" || window == u"Dup" || window == u"ReName") {
            const int index = window == u"Merge" ? 3 : window == u"Dup" ? 4 : 5;
            w.Menus.action(QStringLiteral("mnuPF"), index)->trigger();
            auto *ids = qobject_cast<RORID *>(shownWindow(QStringLiteral("RORID")));
            QVERIFY(ids);
            opened = ids;
            box = ids->TxtNew;
            entry = QStringLiteral("N");
        } else if (window == u"Portf" || window == u"PortfEditor") {
            Portf *portf = transactions();
            QVERIFY(portf);
            opened = portf;
            portf->OptType[1]->click();
            box = portf->Text1;
            entry = QStringLiteral("08/31/2024");
            if (window == u"Portf") {
                QTest::keyClicks(portf->Text1, entry);
                QTest::keyClick(portf->Text1, Qt::Key_Return);
                entry = QStringLiteral("150");
            }
        } else if (window == u"PortfMult") {
            w.Menus.action(QStringLiteral("mnuTran"), 1)->trigger();
            auto *grid = qobject_cast<PortfMult *>(shownWindow(window));
            QVERIFY(grid);
            opened = grid;
            grid->Grid1->setRow(1);
            grid->Grid1->setCol(3);
            QTest::keyClick(grid->Grid1, Qt::Key_5);
            QTRY_VERIFY(grid->Text1->isVisible());
            box = grid->Text1;
            entry = QStringLiteral("0");
        } else if (window == u"MultEnt") {
            Portf *portf = transactions();
            QVERIFY(portf);
            portf->CmdMult->click();
            auto *recurring = qobject_cast<MultEnt *>(shownWindow(window));
            QVERIFY(recurring);
            opened = recurring;
            box = recurring->TxtAmt;
            entry = QStringLiteral("25");
        } else if (window == u"Import") {
            w.Menus.action(QStringLiteral("mnuCnv"), 3)->trigger();
            auto *import = qobject_cast<Import *>(shownWindow(window));
            QVERIFY(import);
            opened = import;
            box = import->TxtComment;
            entry = QStringLiteral("Bank statement");
        } else {
            w.Menus.action(QStringLiteral("mnuFile"), 11)->trigger();
            auto *panel = qobject_cast<RptTitle *>(shownWindow(window));
            QVERIFY(panel);
            opened = panel;
            box = panel->TxtDataPath;
            box->selectAll();
            entry = QStringLiteral("/srv/elsewhere");
        }
        box->setFocus();
        QTest::keyClicks(box, entry);
        const QString typed = box->text();
        QVERIFY(TypedEntries::holds(opened));

        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());
        QCoreApplication::processEvents();
        QVERIFY(Messages::Test::shownTexts().isEmpty());
        QVERIFY(opened && opened->isVisible());
        QVERIFY(box);
        QCOMPARE(box->text(), typed);
        QCOMPARE(storedDeposits(), 0);

        w.showNormal();
        if (auto *portf = qobject_cast<Portf *>(opened.data())) {
            portf->CmdUnDo->click();
            portf->Text1->setModified(false);
        } else {
            Messages::Test::answer(Messages::Yes, QStringLiteral("holds entries"));
        }
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // One Esc closes at most one thing: the dropped list, or else its window, and never the
    // program while another window is open. A window manager whose focus follows the pointer
    // moves the keyboard to the main window (or to the window's grid) while the list is dropped
    // when the pointer goes there; the Esc then ended the program with every window.
    void escapeWithListDropped_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focusTo"); // where the window manager moves the keyboard
        QTest::newRow("Ctrl+T, Portfolio Selection, pointer on the main window") << "Portf"
                                                                                 << "main";
        QTest::newRow("Ctrl+T, Portfolio Selection, pointer on the grid") << "Portf"
                                                                          << "grid";
        QTest::newRow("Ctrl+T, Portfolio Selection, focus stays") << "Portf"
                                                                  << "none";
        QTest::newRow("Rate of Return, Beginning Date, pointer on the main window") << "DAZEntry"
                                                                                    << "main";
        QTest::newRow("Rate of Return, Beginning Date, pointer on the portfolio list") << "DAZEntry"
                                                                                       << "grid";
    }
    void escapeWithListDropped()
    {
        QFETCH(QString, window);
        QFETCH(QString, focusTo);
        DbFixture db;
        addTwoBalances(db);
        db.addTran("A", "2024-06-30", "B", "105");
        db.addPortfolio("B", "Beta");
        DAZMain w;
        MainForm = &w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QPointer<QWidget> child;
        QComboBox *list = nullptr;
        QWidget *grid = nullptr;
        if (window == u"Portf") {
            w.Menus.action(QStringLiteral("mnuTran"), 0)->trigger();
            auto *portf = qobject_cast<Portf *>(shownWindow(window));
            QVERIFY(portf);
            child = portf;
            list = portf->CboID;
            grid = portf->Grid1;
        } else {
            w.Menus.action(QStringLiteral("mnuPerformance"), 1)->trigger();
            auto *entry = qobject_cast<DAZEntry *>(shownWindow(window));
            QVERIFY(entry);
            child = entry;
            if (entry->CboDt[0]->count() == 0)
                EntryFixture::select(*entry, [](int row) { return row == 0; });
            list = entry->CboDt[0];
            grid = entry->PfList;
        }
        QVERIFY(list->count() > 1);
        child->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(child));
        list->setFocus();
        list->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());

        QWidget *keys = list->view();
        if (focusTo == u"main") {
            // The keyboard goes to the main window; the list closes as its window loses it.
            QApplication::activePopupWidget()->close();
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            keys = &w;
        } else if (focusTo == u"grid") {
            QApplication::activePopupWidget()->close();
            grid->setFocus();
            keys = grid;
        }
        const bool listDropped = QApplication::activePopupWidget();
        QTest::keyClick(keys, Qt::Key_Escape);

        QVERIFY(!ProgramEnded);
        QVERIFY(!w.Exiting);
        QVERIFY(w.isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        // The list's Esc closed the list only; an Esc on the main window closed nothing and
        // gave the window back its keyboard; on the window's grid it closed the window.
        const bool childClosed = !child || !child->isVisible();
        QCOMPARE(childClosed, !listDropped && focusTo == u"grid");
        if (!childClosed) {
            QTRY_COMPARE(QApplication::activeWindow(), child.data());
            // The next Esc, typed in the window, closes it, and the program goes on.
            QTest::keyClick(child->focusWidget() ? child->focusWidget() : child.data(),
                            Qt::Key_Escape);
            QTRY_VERIFY(!child || !child->isVisible());
            QVERIFY(!w.Exiting);
        }
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // Esc on the main window with the other window made an icon does what it does with the
    // window shown: the window comes back with the keyboard and nothing closes. Under a window
    // manager whose focus follows the pointer the toolkit still handed the keys typed on the
    // main window to the icon: the Esc closed it out of sight (nothing typed; the next Esc ended
    // the program) or did nothing and left it an icon (a record half-typed).
    void escapeWithWindowMinimised_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("Ctrl+T, nothing typed") << false;
        QTest::newRow("Ctrl+T, a record half-typed") << true;
    }
    void escapeWithWindowMinimised()
    {
        QFETCH(bool, typed);
        DbFixture db;
        addTwoBalances(db);
        DAZMain w;
        MainForm = &w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Menus.action(QStringLiteral("mnuTran"), 0)->trigger();
        QPointer<Portf> portf = qobject_cast<Portf *>(shownWindow(QStringLiteral("Portf")));
        QVERIFY(portf);
        // The user works in the window, then makes it an icon.
        portf->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(portf));
        if (typed) {
            portf->OptType[1]->click();
            portf->Text1->setFocus();
            QTest::keyClicks(portf->Text1, QStringLiteral("08/31/2024"));
            QTest::keyClick(portf->Text1, Qt::Key_Return);
        }
        // The toolkit hands the Esc typed on the main window to the icon's control.
        QWidget *keys = portf->focusWidget() ? portf->focusWidget() : portf.data();
        portf->showMinimized();
        QTRY_VERIFY(portf->isMinimized());

        QTest::keyClick(keys, Qt::Key_Escape);
        QVERIFY(!ProgramEnded);
        QVERIFY(!w.Exiting);
        QVERIFY(portf && portf->isVisible());
        QTRY_VERIFY(!portf->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), portf.data());
        QVERIFY(Messages::Test::shownTexts().isEmpty());
        if (typed) {
            portf->CmdUnDo->click();
            portf->Text1->setModified(false);
        }
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // A modal box in front keeps the main window's shortcuts from running behind it.
    void shortcutWaitsForModalBox()
    {
        DbFixture db;
        addTwoBalances(db);
        DAZMain w;
        MainForm = &w;
        w.show();
        w.Menus.action(QStringLiteral("mnuPerformance"), 1)->trigger();
        QVERIFY(shownWindow(QStringLiteral("DAZEntry")));
        QDialog box;
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QTest::keyClick(&box, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(shownWindow(QStringLiteral("DAZEntry")));
        QVERIFY(!shownWindow(QStringLiteral("Portf")));
        box.close();
        w.CloseChildForms();
        MainForm = nullptr;
    }

    // What other windows and shared routines find on the main window.
    void utilityControls()
    {
        DAZMain w;
        QCOMPARE(w.windowTitle(), QString::fromUtf8("Varnolt\u2122"));
        QCOMPARE(w.mnuFile.last()->text(), QStringLiteral("E&xit"));
        QVERIFY(!w.mnuFileArray[0]->isVisible());
        QCOMPARE(w.findChild<QProgressBar *>("Gauge1"), w.Gauge1);
        for (QLabel *icon : {w.IconPfGL, w.IconGrf, w.IconPfList, w.IconTranList, w.IconExp,
                             w.IconBckUp, w.IconRest, w.IconAnon})
            QVERIFY2(!icon->pixmap().isNull(), qPrintable(icon->objectName()));

        // List1 sorts without regard to letter case and keeps equal keys in arrival order.
        for (const char *text : {"b2 x", "A1", "b2 y", "a0", "B2 z"})
            w.List1->AddItem(QString::fromLatin1(text));
        QStringList sorted;
        for (int i = 0; i < w.List1->ListCount(); ++i)
            sorted << w.List1->List(i);
        QCOMPARE(sorted, QStringList({"a0", "A1", "b2 x", "b2 y", "B2 z"}));

        // The minimum width: the captions of the first six menus, 420 twips for each, two borders.
        QString captions;
        for (int i = 0; i < 6; ++i)
            captions += w.mnuMenu[i]->title().remove('&');
        w.LblSize->setText(captions);
        w.LblSize->adjustSize();
        QCOMPARE(w.minimumWidthTwips(), w.LblSize->width() * 15 + 2520 + 2 * BorderW);

        // The recent-files list: the separator appears with the first entry.
        w.addRecentFile("/data/R&D.mdb");
        QVERIFY(w.mnuFileArray[0]->isVisible());
        QCOMPARE(w.recentFiles(), QStringList{"/data/R&D.mdb"});
    }

    void graphColor_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("dark");
        QTest::newRow("never saved") << QString() << true;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("0") << "0" << false;
    }
    void graphColor()
    {
        QFETCH(QString, stored);
        QFETCH(bool, dark);
        if (!stored.isNull())
            Settings::saveSetting("DarkGraph", stored);
        DAZMain w;
        w.getOptions();
        QCOMPARE(DarkGrf, dark);
        QCOMPARE(w.mnuGrfColor[0]->isChecked(), dark);
        QCOMPARE(w.mnuGrfColor[1]->isChecked(), !dark);
        w.mnuGrfColor[dark ? 1 : 0]->trigger();
        QCOMPARE(DarkGrf, !dark);
        QCOMPARE(Settings::getSetting("DarkGraph"), dark ? "False" : "True");
    }

    // The gauge's end names the open database, the unnamed new one as "New Database", and says
    // that none is open when none is (it named the path of a file that was not open).
    void mainGauge_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("database"); // a file name, "new" or "none"
        QTest::addColumn<QString>("status");   // "@" stands for the database's path
        QTest::newRow("own import") << "ImpJQTran"
                                    << "Importing Transactions"
                                    << "VN.mdb"
                                    << "Current Database:  @";
        QTest::newRow("undo") << "UndoUserTranID"
                              << "Undoing User Defined Transaction Import"
                              << "new"
                              << "Current Database:  New Database";
        // Another mode leaves the caption as it was.
        QTest::newRow("other mode") << "DAZ"
                                    << "Creating New Database"
                                    << "pf.mdb"
                                    << "Current Database:  @";
        QTest::newRow("no database open") << "DAZ"
                                          << "Creating New Database"
                                          << "none"
                                          << "No database is open.";
    }
    void mainGauge()
    {
        QFETCH(QString, mode);
        QFETCH(QString, caption);
        QFETCH(QString, database);
        QFETCH(QString, status);
        std::optional<DbFixture> db;
        if (database == "new") {
            MODULE2::NewDB();
        } else if (database != "none") {
            db.emplace(database);
            status.replace('@', db->path());
        }
        DAZMain w;
        w.resize(700, 200);
        w.show();
        w.LblGauge->setText("Creating New Database");
        FuncMode.setText(mode);
        w.Gauge1->setValue(40);
        w.SetMainGauge(true);
        QCOMPARE(w.LblGauge->text(), caption);
        QCOMPARE(w.Gauge1->value(), 0);
        QVERIFY(w.Gauge1->isVisible() && w.LblGauge->isVisible() && !w.StatusBar1->isVisible());
        QVERIFY(w.Gauge1->geometry().bottom() < w.height());
        QVERIFY(w.Gauge1->x() > w.LblGauge->geometry().right());
        w.SetMainGauge(false);
        QVERIFY(!w.Gauge1->isVisible() && !w.LblGauge->isVisible() && w.StatusBar1->isVisible());
        QCOMPARE(w.statusText(), status);
        MODULE1::CloseDB();
    }

    void errAction_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("result");
        QTest::newRow("own text") << dao::Err::DuplicateKey << "Duplicate key."
                                  << "Duplicate key." << 2;
        QTest::newRow("no current record") << dao::Err::NoCurrentRecord << "No current record."
                                           << "No transactions for this portfolio" << 2;
        QTest::newRow("missing file") << dao::Err::FileNotFound << "Not found."
                                      << "Must select Database" << 2;
        QTest::newRow("blank") << 5 << "  " << QString() << 3;
    }
    void errAction()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, result);
        DAZMain w;
        if (!shown.isNull())
            Messages::Test::answer(Messages::Ok, shown);
        QCOMPARE(w.ErrAction(number, text), result);
        if (!shown.isNull()) {
            QCOMPARE(Messages::Test::shown().last().icon, Messages::Exclamation);
            QCOMPARE(Messages::Test::shown().last().buttons, Messages::OkOnly);
        }
    }

    // A command whose database work fails, from the menu or the toolbar: the error is shown with
    // its number once, and the program goes on with its database open and its commands enabled.
    void commandError_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::newRow("menu") << false;
        QTest::newRow("toolbar") << true;
    }
    void commandError()
    {
        QFETCH(bool, fromToolbar);
        DAZMain w;
        MainForm = &w;
        DbFixture db;
        db.addPortfolio("AAA");
        // Transactions > Multiple Portfolios counts the portfolios first; their table is gone.
        TranDb.execute(QStringLiteral("DROP TABLE [NameInfo]"));
        const int number = DaoHelpers::errorOf([] { NameInfoTbl.recordCount(); });
        QVERIFY(number != 0);
        Messages::Test::answer(Messages::Ok, QStringLiteral("Error %1.  ").arg(number));
        QAction *command = fromToolbar ? w.Toolbar1->findChild<QAction *>("Toolbar1_TranMult")
                                       : w.Menus.action(QStringLiteral("mnuTran"), 1);
        QVERIFY(command);
        command->trigger();
        QCOMPARE(Messages::Test::shown().size(), 1);
        QCOMPARE(Messages::Test::shown().first().icon, Messages::Exclamation);
        QVERIFY(!InitAndRun::programEnded());
        QVERIFY(!w.programEnded());
        QVERIFY(TranDb.isOpen());
        QCOMPARE(CurDbPath, db.path());
        QVERIFY(w.menuBar()->isEnabled() && w.Toolbar1->isEnabled());
        QVERIFY(!w.Gauge1->isVisible());
        // The next command runs as usual.
        w.Menus.action(QStringLiteral("mnuPF"), 0)->trigger();
        QCOMPARE(FuncMode.text(), Mode::PFAdd.toString());
        MainForm = nullptr;
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestDAZMain)
#include "tst_dazmain.moc"
