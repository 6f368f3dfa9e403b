// The Help menu, the toolbar's Help and Site buttons and F1 on the main window, tried as a user
// would: the site map runs a command, the about box opens at the main window's edge.
#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/windowplace.h"
#include "db/mainformhost.h"
#include "db/state.h"
#include "platform/dialogs.h"
#include "platform/ui/screen.h"
#include "platform/weblink.h"
#include "shell/aboutbox.h"
#include "shell/abouttext.h"
#include "shell/dazmain.h"
#include "shell/helpbrowser.h"
#include "shell/sitemap.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/filehelpers.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>

class TestHelpMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> db;
    std::unique_ptr<DAZMain> w;
    QStringList topics;

private slots:
    void initTestCase()
    {
        TestEnv::isolate();
        Screen::setTwipsPerPixelForTest(15, 15);
    }
    void init()
    {
        resetAllState();
        HtmlHelp = true;
        ScreenW = 1024 * 15;
        ScreenH = 768 * 15;
        w = std::make_unique<DAZMain>();
        MainForm = w.get();
        db = std::make_unique<DbFixture>();
        db->addPortfolio("AAA", "Alpha Fund", "111");
        topics.clear();
        Common::setHelpNavigator([this](const QString &address) {
            QVERIFY(address.contains("/help/Varnolt Help.htm#"));
            topics << address.mid(address.indexOf('#') + 1);
        });
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        Common::setHelpNavigator({});
        delete VnSiteFrm::current();
        delete AboutFrm::current();
        helpBrowser::unload();
        db.reset();
        w.reset();
        resetAllState();
    }

    void commandsShown()
    {
        for (int index : {0, 2, 4})
            QVERIFY(w->Menus.action("MnuHelp", index)->isVisible());
        QVERIFY(w->Menus.feedback->isVisible());
        QVERIFY(w->mnuMenu[6]->menuAction()->isVisible());
        for (const char *key : {"HELP", "Site"})
            QVERIFY(w->findChild<QAction *>(QStringLiteral("Toolbar1Button_") + key)->isVisible());
    }

    void f1AndContents()
    {
        w->activateWindow();
        QTest::keyClick(w.get(), Qt::Key_F1);
        QCOMPARE(topics, QStringList{QString()});
        w->Menus.action("MnuHelp", 0)->trigger();
        w->Toolbar1_ButtonClick("HELP");
        QCOMPARE(topics, (QStringList{QString(), QString(), QString()}));

        // With the program's own navigator the help browser shows the installed help file.
        Common::setHelpNavigator(&helpBrowser::navigateTo);
        w->activateWindow();
        QTest::keyClick(w.get(), Qt::Key_F1);
        helpBrowser *help = helpBrowser::instance();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->brwWebBrowser->source().fileName(), QStringLiteral("Varnolt Help.htm"));
        QVERIFY(help->brwWebBrowser->toPlainText().contains("What Varnolt offers"));
    }

    // Help > Site Map, then a click on "Open Database": File > Open runs, the map closes.
    void siteMapRunsACommand()
    {
        w->Menus.action("MnuHelp", 2)->trigger();
        QPointer<VnSiteFrm> map = VnSiteFrm::current();
        QVERIFY(map && map->isVisible());
        QCOMPARE(map->x() * 15, w->leftTwips());
        // Below the banner, the main window's menu bar and toolbar in sight.
        QCOMPARE(map->y(), w->ImageApp->mapToGlobal(QPoint(0, w->ImageApp->height())).y());
        // No command carries a tip of its own.
        const auto item = [&map](const char *text) {
            return map->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        };
        QVERIFY(item("Portfolio ID Data ")->toolTip(0).isEmpty());
        QVERIFY(item("Transaction Data ")->toolTip(0).isEmpty());
        QVERIFY(item("Open Database")->toolTip(0).isEmpty());

        Dialogs::Test::answerCancel("Open File");
        QTreeWidgetItem *open = item("Open Database");
        QTest::mouseClick(map->TreeView1->viewport(), Qt::LeftButton, {},
                          map->TreeView1->visualItemRect(open).center());
        QCOMPARE(Dialogs::Test::shown().size(), 1);
        QTRY_VERIFY(map.isNull());
        QVERIFY(FileHelpers::currentIsOpen());

        // The toolbar's Site button opens it again; opening a menu closes it, not the help.
        w->Toolbar1_ButtonClick("Site");
        map = VnSiteFrm::current();
        QVERIFY(map && map->isVisible());
        helpBrowser::navigateTo(QStringLiteral("/nonexistent/Varnolt Help.htm#New"));
        emit w->mnuMenu[1]->aboutToShow();
        QTRY_VERIFY(map.isNull());
        QVERIFY(helpBrowser::instance()->isVisible());
    }

    void aboutBox()
    {
        w->Menus.action("MnuHelp", 4)->trigger();
        AboutFrm *box = AboutFrm::current();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->LblVN->text(), QStringLiteral("Varnolt Version ") + VARNOLT_VERSION);
        // Its outer right edge meets the main window's outer right edge.
        const double right = (box->x() + box->width()) * 15 + 2.0 * BorderW;
        QCOMPARE(qRound(right), qRound(w->placement().Left + w->placement().Width));
    }

    void feedback()
    {
        w->Menus.feedback->trigger();
        QCOMPARE(WebLink::Test::opened(), QStringList{AboutText::feedbackAddress()});
        QCOMPARE(helpBrowser::instance()->ContentsUrl, AboutText::feedbackAddress());
    }

    // F1 on the main window shows the help at the right edge of the screen from its top, with
    // the program's placement of windows at work, where the help covers the right end of a main
    // window as wide as the screen (its banner and toolbar); closed and asked for again, it comes
    // back there. Last: the placement stays installed for the rest of the program.
    void f1DocksTheHelpAtTheRightEdge()
    {
        WindowPlace::keepButtonsClear();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The help is loaded half the screen's height: there is room for it below the banner, as
        // on a screen of 1600x1000 pixels.
        ScreenW = screen.width() * 15;
        ScreenH = screen.height() / 2 * 15;
        w->setGeometry(screen.left(), screen.top(), screen.width(), screen.height() / 2);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        Common::setHelpNavigator(&helpBrowser::navigateTo);
        for (int shown = 0; shown < 2; ++shown) {
            w->activateWindow();
            QTest::keyClick(w.get(), Qt::Key_F1);
            helpBrowser *help = helpBrowser::instance();
            QVERIFY(help && help->isVisible());
            QCOMPARE(help->frameGeometry().right(), screen.right());
            QCOMPARE(help->frameGeometry().top(), screen.top());
            help->close();
        }
    }

    // F1 in a window beside the main window (the multi-portfolio grid at 1024 pixels) docks the
    // help at the right edge narrowed so that it covers none of that window, down to half its
    // width; with less room than that, and none above or below the window, it keeps its width
    // and covers the window's right end. At 1024 pixels it covered the grid's Amount column.
    void f1KeepsClearOfTheWindowAskedFrom_data()
    {
        QTest::addColumn<int>("room"); // pixels right of the window, in eighths of the help
        QTest::addColumn<bool>("clear");
        QTest::newRow("room for the whole help") << 10 << true;
        QTest::newRow("room for three quarters") << 6 << true;
        QTest::newRow("room for half") << 4 << true;
        QTest::newRow("room for a third") << 3 << false;
    }
    void f1KeepsClearOfTheWindowAskedFrom()
    {
        QFETCH(int, room);
        QFETCH(bool, clear);
        WindowPlace::keepButtonsClear();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ScreenW = screen.width() * 15;
        ScreenH = screen.height() * 15;
        Common::setHelpNavigator(&helpBrowser::navigateTo);
        // The help as loaded: 7275 twips, 485 pixels with its frame.
        const int helpWidth = 485;
        QWidget grid;
        grid.setObjectName(QStringLiteral("PortfMult"));
        grid.setGeometry(screen.left(), screen.top() + 150,
                         screen.width() - room * helpWidth / 8 - 10, screen.height() - 300);
        grid.show();
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        Common::ShowHelp(QString());
        helpBrowser *help = helpBrowser::instance();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->frameGeometry().right(), screen.right());
        QCOMPARE(!help->frameGeometry().intersects(grid.frameGeometry()), clear);
        QVERIFY(help->width() >= helpWidth / 2);
        QVERIFY(help->width() <= helpWidth);
        help->close();
    }

    // A window too wide for the help beside it and too tall for it above or below (Ctrl+M at
    // 1024 pixels, 940 wide): the help keeps clear of the cell the user types into, the Amount
    // column, where the room right of it holds half the help at the least.
    void f1KeepsClearOfTheCurrentCell()
    {
        WindowPlace::keepButtonsClear();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ScreenW = screen.width() * 15;
        ScreenH = screen.height() * 15;
        Common::setHelpNavigator(&helpBrowser::navigateTo);
        QWidget window;
        window.setObjectName(QStringLiteral("PortfMult"));
        window.setGeometry(screen.left(), screen.top() + 150, screen.width() - 40,
                           screen.height() - 300);
        auto *grid = new QTableWidget(3, 4, &window);
        grid->setGeometry(0, 0, window.width(), window.height());
        for (int c = 0; c < 4; ++c)
            grid->setColumnWidth(c, 150);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        grid->setCurrentCell(1, 2);
        const QRect inView = grid->visualRect(grid->model()->index(1, 2));
        const QRect cell(grid->viewport()->mapToGlobal(inView.topLeft()), inView.size());
        // The help as loaded (485 pixels) would cover the cell; half of it fits right of it.
        QVERIFY(screen.right() - cell.right() >= 485 / 2);
        QVERIFY(screen.right() - cell.right() < 485);
        Common::ShowHelp(QString());
        helpBrowser *help = helpBrowser::instance();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->frameGeometry().right(), screen.right());
        QVERIFY2(help->frameGeometry().left() > cell.right(),
                 qPrintable(QStringLiteral("help from %1, the cell to %2")
                                .arg(help->frameGeometry().left())
                                .arg(cell.right())));
        help->close();
    }

    // F1 shows the topic of the window it was pressed in whatever width the help takes: narrowed
    // beside the window at its first opening, narrowed or widened again while open. Each change
    // of width showed another page (F1 in Ctrl+M: "Duplicate a Portfolio"). Narrowed, the
    // help keeps every toolbar button in sight: Find and Print stood in the "»" menu.
    void f1TopicAtEveryWidth_data()
    {
        QTest::addColumn<bool>("openBefore"); // the help open at a topic before this F1
        QTest::addColumn<bool>("narrowBefore");
        QTest::addColumn<bool>("narrowNow");
        QTest::newRow("first opening, narrowed") << false << false << true;
        QTest::newRow("open wide, then narrowed") << true << false << true;
        QTest::newRow("open narrowed, then wide") << true << true << false;
        QTest::newRow("open narrowed, narrowed again") << true << true << true;
    }
    void f1TopicAtEveryWidth()
    {
        QFETCH(bool, openBefore);
        QFETCH(bool, narrowBefore);
        QFETCH(bool, narrowNow);
        WindowPlace::keepButtonsClear();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ScreenW = screen.width() * 15;
        ScreenH = screen.height() * 15;
        Common::setHelpNavigator(&helpBrowser::navigateTo);
        // A window beside the main window that leaves room for half the help (485 pixels).
        QWidget beside;
        beside.setObjectName(QStringLiteral("PortfMult"));
        beside.setGeometry(screen.left(), screen.top() + 150, screen.width() - 485 / 2 - 10, 300);
        // F1 in `beside` (narrow) or in the main window (the help as wide as loaded).
        const auto f1 = [&](bool narrow, const QString &topic) {
            QWidget *asking = narrow ? &beside : static_cast<QWidget *>(w.get());
            asking->show();
            asking->raise();
            asking->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(asking));
            Common::ShowHelp(topic);
        };
        // The heading at the top of the page view, once the help is shown.
        const auto topLine = [] {
            QTextBrowser *page = helpBrowser::instance()->brwWebBrowser;
            return page->cursorForPosition(QPoint(0, 0)).block().text();
        };
        if (openBefore) {
            f1(narrowBefore, QStringLiteral("Import_User-Defined_Data,_Import_Descriptions"));
            QTRY_COMPARE(topLine(),
                         QStringLiteral("Import User-Defined Data, Import Descriptions"));
        }
        f1(narrowNow, QStringLiteral("Add_Transaction_Data_-_Multiple_Portfolios"));
        helpBrowser *help = helpBrowser::instance();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->width() < 485 - 10, narrowNow);
        QTRY_COMPARE(topLine(), QStringLiteral("Add Transaction Data - Multiple Portfolios"));
        for (const char *key : {"Back", "Forward", "Save", "Contents", "Search", "Print"}) {
            QWidget *button = help->tbToolBar->widgetForAction(help->button(QLatin1String(key)));
            QVERIFY2(button, key);
            QTRY_VERIFY2(
                button->isVisible() && help->tbToolBar->rect().contains(button->geometry()), key);
        }
        help->close();
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestHelpMenu)
#include "tst_helpmenu.moc"
