// Every window opens where the user last left it, in this run and in the next, else at one place,
// always wholly on the screen. CTest runs this program on a 1600 x 1000 and on a 1024 x 768
// screen (VARNOLT_TEST_SCREEN names the size the run was given).
#include "app/state.h"
#include "shell/dazmain.h"

#include "common/ui/desktoptools.h"
#include "common/ui/windowplace.h"
#include "entry/ui/dazentry.h"
#include "entry/ui/entryfixture.h"
#include "graphdata/ui/graphentry.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "report/ui/headerdlg.h"
#include "report/ui/rpttitle.h"
#include "shell/helpbrowser.h"
#include "support/dbfixture.h"
#include "support/ui/modalwait.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"
#include "transactions/ui/portf.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

QWidget *shownWindow(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            return top;
    return nullptr;
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A portfolio with two Balances, enough for a report.
void addReportData(DbFixture &db)
{
    db.addPortfolio("A", "Alpha");
    db.addTran("A", "2023-12-31", "B", "100");
    db.addTran("A", "2024-12-31", "B", "110");
}

// The rate-of-return report of the first portfolio, run from its entry window as the user does.
void runReport(DAZMain &main)
{
    main.Menus.action(QStringLiteral("mnuPerformance"), 1)->trigger();
    auto *entry = qobject_cast<DAZEntry *>(shownWindow(QStringLiteral("DAZEntry")));
    QVERIFY(entry);
    EntryFixture::select(*entry, [](int row) { return row == 0; });
    entry->CmdOK_Click();
}

// A window manager on a loaded machine, as twm behaved there: the machine is busy for a while
// when the window system first shows a window, then the window manager frames it its own way,
// its caption bar where the frame was to stand (the whole window up by the bar), or at the size
// the window had before its own load sized it. The offscreen platform
// otherwise frames every window at once, where and as large as asked.
class BusyWindowManager : public QObject
{
public:
    enum Framing { CaptionBarUp, SizeBeforeLoad };
    // twm's caption bar and top border.
    static constexpr int CaptionBar = 29;
    BusyWindowManager(QString name, Framing framing, QSize before = {})
        : m_name(std::move(name)), m_framing(framing), m_before(before)
    {
        qApp->installEventFilter(this);
    }
    ~BusyWindowManager() override { qApp->removeEventFilter(this); }
    BusyWindowManager(const BusyWindowManager &) = delete;
    BusyWindowManager &operator=(const BusyWindowManager &) = delete;
    // How many windows it framed.
    int framed = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched->objectName() == m_name)
            m_done.removeAll(watched);
        // The toolkit does not hear of it, every other time: its record of the window stays as
        // the program left it, as twm's framing left the toolkit's record of Report Setup's
        // frame by turns.
        if (watched == m_unheard && event->spontaneous() &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            m_unheard = nullptr;
            return true;
        }
        if (event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        auto *handle = static_cast<QWindow *>(watched);
        QWidget *window = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == handle && top->objectName() == m_name)
                window = top;
        if (!window || m_done.contains(window) || !handle->isExposed())
            return false;
        m_done.append(window);
        // The machine is busy: whatever the program meant to do in the meantime is late.
        QThread::msleep(1500);
        m_unheard = framed % 2 == 0 ? window : nullptr;
        // twm put the client area where the frame was to stand, the caption bar above it.
        if (m_framing == CaptionBarUp)
            handle->setPosition(handle->position() - QPoint(0, CaptionBar));
        else
            handle->resize(m_before.width(), handle->height());
        ++framed;
        return false;
    }

private:
    QString m_name;
    Framing m_framing;
    QSize m_before;
    QList<QObject *> m_done;
    QObject *m_unheard = nullptr;
};

// The window's frame as the window system shows it.
QRect shownFrame(const QWidget *window)
{
    return window->windowHandle()->frameGeometry();
}

// One start of the program: a main window as the load step shows it, on this run's screen.
class Start
{
public:
    Start() : main(std::make_unique<DAZMain>())
    {
        // As at a new start: nothing of the run before is known but what the settings keep.
        WindowPlace::forgetPlaces();
        MainForm = main.get();
        main->show();
        main->activateWindow();
    }
    ~Start()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != main.get() && top->isVisible())
                top->close();
        main->Exiting = true;
        MainForm = nullptr;
        // The windows that go when they close are gone before the next start.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Start(const Start &) = delete;
    Start &operator=(const Start &) = delete;

    std::unique_ptr<DAZMain> main;
};

} // namespace

class TestWindowStarts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        WindowTest::initProgram();
        WindowPlace::keepButtonsClear();
        // The run was given the screen it names (the offscreen platform's configuration).
        const QByteArray size = qgetenv("VARNOLT_TEST_SCREEN");
        if (!size.isEmpty()) {
            const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
            QCOMPARE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()),
                     QString::fromLatin1(size));
        }
    }
    void init()
    {
        WindowTest::initTest();
        ScreenFixture::setStandardScreen();
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        ScreenW = screen.width() * Screen::TppX();
        ScreenH = screen.height() * Screen::TppY();
    }
    void cleanup() { WindowTest::cleanupTest(); }

    // Over three starts: the first opening anywhere on the screen, the same place at the next
    // start when the user left it there; moved by the user and closed, the window opens there
    // at the next start; a place kept from a larger screen (or a screen since taken away) brings
    // the window back wholly on this one, against its edges. Before, places lived for one run:
    // each start opened the window where its first opening found room.
    void placeKeptOverStarts_data();
    void placeKeptOverStarts();

    // F1 in a window the user placed at (300, 200): on a screen with room beside the window the
    // help covers none of it (at 1600 x 1000 it covered Ctrl+T's Undo, Save, Delete and
    // Recurring Entries, the Report Title editor's Save, the report); with no room, none of the
    // window's buttons. The help lies wholly on the screen.
    void f1HelpBesideItsWindow_data();
    void f1HelpBesideItsWindow();

    // Report Setup, a new dialog at each opening from the report window's print button, opens
    // where it was left every time in one run and after a restart: it opened by turns at two
    // places a caption bar apart under twm, and crept up by a caption bar on a loaded machine.
    void reportSetupWhereLeft_data();
    void reportSetupWhereLeft();

    // Ctrl+T framed on a loaded machine at the width it had before its load sized it: it is
    // laid out whole (its buttons in the window), stores the width it was laid out for, and the
    // next opening comes up as wide. It opened 640 pixels wide, laid out for 989, Undo, Save,
    // Delete and Recurring Entries out of sight, and that width was stored.
    void transactionsLaidOutWhole();

    // The help open beside Ctrl+T: ticking "Include Balance Net Change Values" widens Ctrl+T
    // where it stands (it moved 119 pixels left, away from the help), and the help makes room
    // for it again, its buttons in sight.
    void netChangeWithHelpOpen();

    // Esc goes to the window the pointer and the keyboard are in: F1 in the Report Title editor
    // with the pointer on it leaves the keyboard there, and Esc closes the editor, not the help.
    void escapeClosesTheWindowUnderThePointer();
};

void TestWindowStarts::placeKeptOverStarts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("netChange"); // "Include Balance Net Change Values" ticked
    QTest::newRow("Ctrl+T") << "Portf" << false;
    QTest::newRow("Ctrl+T, net change ticked") << "Portf" << true;
    QTest::newRow("Ctrl+M") << "PortfMult" << false;
    QTest::newRow("Merge Portfolios") << "RORID" << false;
    QTest::newRow("Add Portfolio") << "IDAdd" << false;
    QTest::newRow("Recurring Entries") << "MultEnt" << false;
    QTest::newRow("Rate of Return entry") << "DAZEntry" << false;
    QTest::newRow("report window") << "HdRept" << false;
    QTest::newRow("Set Data Path") << "RptTitle" << false;
    QTest::newRow("import definition") << "Import" << false;
    QTest::newRow("Site Map") << "VnSiteFrm" << false;
    QTest::newRow("New Database notice") << "NewDbNotice" << false;
    QTest::newRow("Ctrl+G entry") << "GraphEntry" << false;
    QTest::newRow("Make Anonymous Database") << "CnvFrm" << false;
    QTest::newRow("About Varnolt") << "AboutFrm" << false;
    QTest::newRow("Balance/Deposit/Withdrawal graph") << "Graph" << false;
}

void TestWindowStarts::placeKeptOverStarts()
{
    QFETCH(QString, window);
    QFETCH(bool, netChange);
    Settings::saveSetting(QStringLiteral("BalDif"),
                          netChange ? QStringLiteral("1") : QStringLiteral("0"));
    DbFixture db;
    addReportData(db);

    // Opens the window the row names from the main window, as the user does, and hands it to
    // `visit` while it is shown; then closes it as the user does.
    const auto visitWindow = [&window](DAZMain &main, const std::function<void(QWidget *)> &visit) {
        if (window == u"NewDbNotice" || window == u"CnvFrm") {
            // Windows shown modally: visited while shown, then closed as the user closes them.
            bool shown = false;
            ModalWait::whenShown<QDialog>([&](QDialog *dialog) {
                if (!dialog)
                    return;
                shown = dialog->objectName() == window;
                if (shown)
                    visit(dialog);
                dialog->reject();
            });
            main.Menus.action(QStringLiteral("mnuFile"), window == u"CnvFrm" ? 9 : 0)->trigger();
            QVERIFY(shown);
            return;
        }
        if (window == u"Portf" || window == u"MultEnt") {
            main.Menus.action(QStringLiteral("mnuTran"), 0)->trigger();
            if (window == u"MultEnt") {
                auto *portf = qobject_cast<Portf *>(shownWindow(QStringLiteral("Portf")));
                QVERIFY(portf);
                portf->CmdMult->click();
            }
        } else if (window == u"PortfMult") {
            main.Menus.action(QStringLiteral("mnuTran"), 1)->trigger();
        } else if (window == u"RORID") {
            main.Menus.action(QStringLiteral("mnuPF"), 3)->trigger();
        } else if (window == u"IDAdd") {
            main.Menus.action(QStringLiteral("mnuPF"), 0)->trigger();
        } else if (window == u"DAZEntry") {
            main.Menus.action(QStringLiteral("mnuPerformance"), 1)->trigger();
        } else if (window == u"HdRept") {
            runReport(main);
        } else if (window == u"RptTitle") {
            main.Menus.action(QStringLiteral("mnuFile"), 11)->trigger();
        } else if (window == u"Import") {
            main.Menus.action(QStringLiteral("mnuCnv"), 3)->trigger();
        } else if (window == u"GraphEntry" || window == u"Graph") {
            main.Menus.action(QStringLiteral("mnuGraph"), 0)->trigger();
            if (window == u"Graph") {
                GraphEntry *entry = GraphEntry::current();
                QVERIFY(entry);
                QVERIFY(entry->CmdOK_Click());
            }
        } else if (window == u"AboutFrm") {
            main.Menus.action(QStringLiteral("MnuHelp"), 4)->trigger();
        } else if (window == u"CnvFrm") {
            main.Menus.action(QStringLiteral("mnuFile"), 9)->trigger();
        } else {
            main.Menus.action(QStringLiteral("MnuHelp"), 2)->trigger();
        }
        QWidget *shown = shownWindow(window);
        QVERIFY2(shown, qPrintable(window));
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        visit(shown);
        shown->close();
        QTRY_VERIFY(!shownWindow(window));
    };
    const auto onScreen = [](QWidget *w) {
        QVERIFY2(available().contains(w->frameGeometry()),
                 qPrintable(describe(w->frameGeometry()) + QStringLiteral(" on ") +
                            describe(available())));
    };

    // The caption whole in the caption bar: in a bold font, with room for the bar's buttons and
    // pattern. twm showed "Create New Portfolio in Current Datab" in a frame 384 pixels wide:
    // the caption and five bar heights at the least.
    const auto captionFits = [](QWidget *w) {
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int bar =
            std::max(w->geometry().top() - w->frameGeometry().top(), CaptionH / Screen::TppY());
        const int needs = QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + 5 * bar;
        QVERIFY2(needs <= w->frameGeometry().width(),
                 qPrintable(QStringLiteral("\"%1\" needs %2 pixels, the window is %3 wide")
                                .arg(w->windowTitle())
                                .arg(needs)
                                .arg(w->frameGeometry().width())));
    };

    // The first start: the window opens at its first place, wholly on the screen, its caption
    // whole; the user leaves it there.
    QRect first;
    {
        Start start;
        visitWindow(*start.main, [&](QWidget *w) {
            onScreen(w);
            captionFits(w);
            first = w->frameGeometry();
        });
        QVERIFY(!first.isNull());
    }
    // The second start: there again, at each of ten openings (each opening crept up by the
    // caption bar's height under twm). The user moves it to the screen's bottom right corner.
    QPoint corner = available().bottomRight() - QPoint(first.width(), first.height()) +
                    QPoint(1, 1) - QPoint(7, 9);
    // A window as wide as the screen (Ctrl+T with its net-change column at 1024): at its left.
    corner.setX(std::max(corner.x(), available().left()));
    {
        Start start;
        for (int opening = 0; opening < 10; ++opening) {
            visitWindow(*start.main, [&](QWidget *w) {
                onScreen(w);
                QCOMPARE(w->frameGeometry().topLeft(), first.topLeft());
            });
            // A window that goes when it closes is gone before the next opening, as when the
            // user opens it again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        visitWindow(*start.main, [&](QWidget *w) {
            QCOMPARE(w->frameGeometry().topLeft(), first.topLeft());
            WindowPlace::moveFrame(w, corner);
            QTRY_COMPARE(w->frameGeometry().topLeft(), corner);
        });
    }
    // The third start: where the user left it.
    QString key;
    {
        Start start;
        visitWindow(*start.main, [&](QWidget *w) {
            onScreen(w);
            QCOMPARE(w->frameGeometry().topLeft(), corner);
            key = WindowPlace::placeSetting(w);
        });
    }
    // Left at the right of a wider screen, below the foot of a taller one (twips, as kept).
    const QPoint beyond = corner + QPoint(700, 500);
    Settings::saveSetting(
        key,
        QStringLiteral("%1,%2").arg(beyond.x() * Screen::TppX()).arg(beyond.y() * Screen::TppY()));
    // The fourth start, on this screen: wholly on it, moved no further than it must, against its
    // right edge (a window that sizes itself once shown may end a few pixels short of the edge
    // or the foot it was put against).
    {
        Start start;
        visitWindow(*start.main, [&](QWidget *w) {
            onScreen(w);
            QVERIFY2(w->frameGeometry().right() >= available().right() - 8,
                     qPrintable(describe(w->frameGeometry())));
            QVERIFY2(w->frameGeometry().top() >= std::min(corner.y(), first.top()),
                     qPrintable(describe(w->frameGeometry())));
        });
    }
}

void TestWindowStarts::f1HelpBesideItsWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("netChange");
    QTest::newRow("Ctrl+T") << "Portf" << false;
    QTest::newRow("Ctrl+T, net change ticked") << "Portf" << true;
    QTest::newRow("Report Title editor") << "RptTitle" << false;
    QTest::newRow("report window") << "HdRept" << false;
    QTest::newRow("Rate of Return entry") << "DAZEntry" << false;
}

void TestWindowStarts::f1HelpBesideItsWindow()
{
    QFETCH(QString, window);
    QFETCH(bool, netChange);
    Settings::saveSetting(QStringLiteral("BalDif"),
                          netChange ? QStringLiteral("1") : QStringLiteral("0"));
    HtmlHelp = true;
    Common::setHelpNavigator(&helpBrowser::navigateTo);
    DbFixture db;
    addReportData(db);
    Start start;

    // The window moved to (300, 200) as far as the screen lets it, then F1 in it.
    const auto f1 = [](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect frame = w->frameGeometry();
        const QPoint at(std::min(300, available().right() + 1 - frame.width()),
                        std::min(200, available().bottom() + 1 - frame.height()));
        WindowPlace::moveFrame(w, at);
        QTRY_COMPARE(w->frameGeometry().topLeft(), at);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F1);
        helpBrowser *help = helpBrowser::instance();
        QVERIFY(help && help->isVisible());
        const QRect helpFrame = help->frameGeometry();
        const QString where =
            describe(helpFrame) + QStringLiteral(", the window ") + describe(w->frameGeometry());
        QVERIFY2(available().contains(helpFrame), qPrintable(where));
        // Its buttons, check boxes, options and date lists in sight (the report entry's Report
        // button, dates and check boxes lay under the help at 1024 x 768); a list may be
        // covered in part.
        QList<QWidget *> controls;
        for (QAbstractButton *button : w->findChildren<QAbstractButton *>())
            controls.append(button);
        for (QComboBox *list : w->findChildren<QComboBox *>())
            controls.append(list);
        for (const QWidget *button : std::as_const(controls)) {
            if (!button->isVisible() || button->window() != w ||
                qobject_cast<const QAbstractButton *>(button->parentWidget()) ||
                qobject_cast<const QComboBox *>(button->parentWidget()))
                continue;
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(!helpFrame.intersects(onScreen),
                     qPrintable(button->objectName() + QStringLiteral(" covered: ") + where));
        }
        // Room for half the help beside the window, at the screen's full height.
        const int half = int(7275 / Screen::TppX()) / 2;
        const QRect windowFrame = w->frameGeometry();
        if (available().right() - windowFrame.right() >= half ||
            windowFrame.left() - available().left() >= half)
            QVERIFY2(!helpFrame.intersects(windowFrame), qPrintable(where));
        else
            QVERIFY2(available().width() < 1600, qPrintable(where));
    };

    if (window == u"RptTitle") {
        bool shown = false;
        ModalWait::whenShown<RptTitle>([&](RptTitle *editor) {
            if (!editor)
                return;
            shown = true;
            f1(editor);
            editor->reject();
        });
        start.main->Menus.action(QStringLiteral("mnuReports"), 3)->trigger();
        QVERIFY(shown);
        return;
    }
    if (window == u"Portf") {
        start.main->Menus.action(QStringLiteral("mnuTran"), 0)->trigger();
    } else if (window == u"DAZEntry") {
        start.main->Menus.action(QStringLiteral("mnuPerformance"), 1)->trigger();
    } else {
        runReport(*start.main);
    }
    QWidget *shown = shownWindow(window);
    QVERIFY2(shown, qPrintable(window));
    f1(shown);
}

void TestWindowStarts::reportSetupWhereLeft_data()
{
    QTest::addColumn<bool>("busy");
    QTest::newRow("window manager framing at once") << false;
    QTest::newRow("busy machine, caption bar where the frame was to stand") << true;
}

void TestWindowStarts::reportSetupWhereLeft()
{
    QFETCH(bool, busy);
    DbFixture db;
    addReportData(db);
    std::unique_ptr<BusyWindowManager> manager;
    if (busy)
        manager = std::make_unique<BusyWindowManager>(QStringLiteral("HeaderDlg"),
                                                      BusyWindowManager::CaptionBarUp);

    // Opens Report Setup from `report`, checks where it stands once settled and leaves it at
    // `leaveAt` (where it opened when null); returns where it opened.
    const auto open = [](QWidget *report, const QPoint &expected, const QPoint &leaveAt) {
        QPoint opened;
        ModalWait::whenShown<HeaderDlg>([&](HeaderDlg *dialog) {
            if (!dialog)
                return;
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                // Settled, as when the user looks at it: the window manager has framed it.
                QTRY_VERIFY(!WindowPlace::settling(dialog));
                if (!expected.isNull())
                    QCOMPARE(shownFrame(dialog).topLeft(), expected);
                opened = shownFrame(dialog).topLeft();
                if (!leaveAt.isNull()) {
                    WindowPlace::moveFrame(dialog, leaveAt);
                    QTRY_COMPARE(shownFrame(dialog).topLeft(), leaveAt);
                }
            }();
            dialog->reject();
        });
        HeaderDlg::run(80, report);
        return opened;
    };
    const QPoint moved = available().topLeft() + QPoint(57, 183);
    {
        Start start;
        runReport(*start.main);
        QWidget *report = shownWindow(QStringLiteral("HdRept"));
        QVERIFY(report);
        const QPoint first = open(report, {}, {});
        QVERIFY(!first.isNull());
        for (int opening = 0; opening < 2; ++opening)
            QCOMPARE(open(report, first, {}), first);
        open(report, first, moved);
        for (int opening = 0; opening < 2; ++opening)
            QCOMPARE(open(report, moved, {}), moved);
    }
    // After a restart: where it was left.
    Start start;
    runReport(*start.main);
    QWidget *report = shownWindow(QStringLiteral("HdRept"));
    QVERIFY(report);
    for (int opening = 0; opening < 2; ++opening)
        QCOMPARE(open(report, moved, {}), moved);
    if (manager)
        QCOMPARE(manager->framed, 8);
}

void TestWindowStarts::transactionsLaidOutWhole()
{
    DbFixture db;
    addReportData(db);
    // The width Ctrl+T has before its load sizes it: a new window's.
    BusyWindowManager manager(QStringLiteral("Portf"), BusyWindowManager::SizeBeforeLoad,
                              QSize(640, 480));
    // Opens Ctrl+T, checks that it is laid out whole once settled, closes it; returns its width.
    const auto openWhole = [](DAZMain &main) {
        main.Menus.action(QStringLiteral("mnuTran"), 0)->trigger();
        auto *portf = qobject_cast<Portf *>(shownWindow(QStringLiteral("Portf")));
        if (!portf)
            return 0;
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(portf));
            QTRY_VERIFY(!WindowPlace::settling(portf));
            // The window system shows it as wide as the toolkit laid it out.
            QCOMPARE(shownFrame(portf).width() - (portf->frameGeometry().width() - portf->width()),
                     portf->width());
            QVERIFY2(WindowPlace::laidOut(portf),
                     qPrintable(
                         describe(portf->geometry()) + QStringLiteral(" laid out for ") +
                         QString::number(portf->property("windowPlaceLaidOut").toSize().width())));
            for (QWidget *button :
                 {static_cast<QWidget *>(portf->CmdUnDo), static_cast<QWidget *>(portf->CmdOK),
                  static_cast<QWidget *>(portf->CmdDelete),
                  static_cast<QWidget *>(portf->CmdMult)}) {
                const QRect inWindow(button->mapTo(portf, QPoint(0, 0)), button->size());
                QVERIFY2(portf->rect().contains(inWindow),
                         qPrintable(QStringLiteral("%1 at %2 in a window %3 wide")
                                        .arg(button->objectName(), describe(inWindow))
                                        .arg(portf->width())));
            }
        }();
        const int width = portf->width();
        portf->close();
        return width;
    };
    int first = 0;
    {
        Start start;
        first = openWhole(*start.main);
        QVERIFY(first > 0);
        QCOMPARE(openWhole(*start.main), first);
    }
    // The width stored is the one it was laid out for.
    const double stored = Settings::getSetting(QStringLiteral("PortfWidth")).toDouble();
    QCOMPARE(qRound(stored / Screen::TppX()), first + qRound(2.0 * BorderW / Screen::TppX()));
    Start start;
    QCOMPARE(openWhole(*start.main), first);
    QCOMPARE(manager.framed, 3);
}

void TestWindowStarts::netChangeWithHelpOpen()
{
    Settings::saveSetting(QStringLiteral("BalDif"), QStringLiteral("0"));
    HtmlHelp = true;
    Common::setHelpNavigator(&helpBrowser::navigateTo);
    DbFixture db;
    addReportData(db);
    Start start;
    start.main->Menus.action(QStringLiteral("mnuTran"), 0)->trigger();
    auto *portf = qobject_cast<Portf *>(shownWindow(QStringLiteral("Portf")));
    QVERIFY(portf);
    QVERIFY(QTest::qWaitForWindowExposed(portf));
    QTRY_VERIFY(!WindowPlace::settling(portf));
    // Left where the help has room beside it, as the user may leave it.
    const QPoint at(available().left() + 20, std::min(250, available().bottom() - portf->height()));
    WindowPlace::moveFrame(portf, at);
    QTRY_COMPARE(WindowPlace::frameOf(portf).topLeft(), at);
    portf->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(portf));
    QTest::keyClick(portf, Qt::Key_F1);
    helpBrowser *help = helpBrowser::instance();
    QVERIFY(help && help->isVisible());
    const int before = portf->width();

    portf->ChkDif->click();
    QTRY_VERIFY(portf->width() > before);
    // Where it stood, as far as the screen lets it (at 1024 pixels it fills the screen's width).
    const QRect widened = WindowPlace::frameOf(portf);
    QCOMPARE(widened.topLeft(),
             QPoint(std::min(at.x(), available().right() + 1 - widened.width()), at.y()));
    // The help made room again: clear of Ctrl+T's buttons.
    QTRY_VERIFY2(
        ![&] {
            for (QWidget *button :
                 {static_cast<QWidget *>(portf->CmdUnDo), static_cast<QWidget *>(portf->CmdOK),
                  static_cast<QWidget *>(portf->CmdDelete), static_cast<QWidget *>(portf->CmdMult)})
                if (WindowPlace::frameOf(help).intersects(
                        QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                    return true;
            return false;
        }(),
        qPrintable(describe(WindowPlace::frameOf(help)) + QStringLiteral(", Ctrl+T ") +
                   describe(WindowPlace::frameOf(portf))));
    portf->ChkDif->click();
    help->close();
}

void TestWindowStarts::escapeClosesTheWindowUnderThePointer()
{
    HtmlHelp = true;
    Common::setHelpNavigator(&helpBrowser::navigateTo);
    DbFixture db;
    addReportData(db);
    Start start;
    bool closed = false;
    ModalWait::whenShown<RptTitle>([&](RptTitle *editor) {
        if (!editor)
            return;
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            QTRY_VERIFY(!WindowPlace::settling(editor));
            editor->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(editor));
            // The pointer on the editor, as the user leaves it when pressing F1 there.
            QCursor::setPos(WindowPlace::frameOf(editor).center());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
            helpBrowser *help = helpBrowser::instance();
            QVERIFY(help && help->isVisible());
            QVERIFY(!WindowPlace::frameOf(help).contains(QCursor::pos()));
            // Once the help is shown and its activation has been handled, the keyboard is in
            // the editor (it was in the help, and Esc closed the help).
            QVERIFY(QTest::qWaitForWindowExposed(help));
            QCoreApplication::processEvents();
            QTRY_COMPARE(QApplication::activeWindow(), editor);
            QVERIFY(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!editor->isVisible());
            closed = true;
            QVERIFY(help->isVisible());
        }();
        if (editor->isVisible())
            editor->reject();
    });
    start.main->Menus.action(QStringLiteral("mnuReports"), 3)->trigger();
    QVERIFY(closed);
    if (helpBrowser *help = helpBrowser::instance())
        help->close();
}

VARNOLT_WINDOW_TEST_MAIN(TestWindowStarts)
#include "tst_windowstarts.moc"
