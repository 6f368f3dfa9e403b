// Windows the program opens kept clear of the buttons, lists and grids of the windows already
// open: the place chosen for arrangements worked out by hand, and a window shown over another's
// button or list.
#include "common/ui/windowplace.h"

#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

class TestWindowPlace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }

    void clearOfButtons_data();
    void clearOfButtons();
    void besideWindow_data();
    void besideWindow();
    void shownWindowMoves();
    void settled_data();
    void settled();
    void centred_data();
    void centred();
    void shownWindowSettles();
    void reopensWhereLeft();
    void dialogsStandAlike();
    void grownAfterShowing();
    void unframedWindowKeepsItsPlace();
    void typedBoxKeptClear();
    void widenedWindowKeepsBesideClear_data();
    void widenedWindowKeepsBesideClear();
    void tallerWindowKeepsBelowClear_data();
    void tallerWindowKeepsBelowClear();
    void neverLargerThanTheScreen_data();
    void neverLargerThanTheScreen();
    void placeBeyondTheScreenKept();
    void sizeStoredOnlyWhenLaidOut();
};

namespace {

// The transaction window's frame and its Save, Undo and Delete buttons at its right edge.
const QRect Transactions(0, 100, 900, 600);
const QList<QRect> TransactionButtons{
    {780, 130, 100, 25}, {780, 165, 100, 25}, {780, 200, 100, 25}};

// The report entry window (below the main window's frame) with its Report button at the top
// right, the group's New, Save and Delete buttons at its foot, and the portfolio list.
const QRect MainWindow(0, 0, 660, 145);
const QRect Entry(0, 80, 910, 560);
const QList<QRect> EntryControls{{850, 115, 50, 25},
                                 {455, 600, 90, 25},
                                 {550, 600, 90, 25},
                                 {640, 600, 90, 25},
                                 {198, 180, 525, 390}};
// A report window 590 x 230 where it opens by itself, over the portfolio list.
const QRect Report(0, 100, 590, 230);

} // namespace

void TestWindowPlace::clearOfButtons_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QList<QRect>>("buttons");
    QTest::addColumn<QList<QRect>>("others");
    QTest::addColumn<QPoint>("placed");
    const QRect wide(0, 0, 1600, 1000);
    const QRect narrow(0, 0, 1280, 800);
    QTest::newRow("covers no button: stays")
        << wide << QRect(1000, 100, 500, 300) << TransactionButtons << QList<QRect>{Transactions}
        << QPoint(1000, 100);
    // A notice 700 wide over the buttons; right of the transaction window there is room at
    // 1600 wide: it goes there, at its own height.
    QTest::newRow("1600x1000: beside") << wide << QRect(800, 100, 700, 400) << TransactionButtons
                                       << QList<QRect>{Transactions} << QPoint(900, 100);
    // At 1280 wide there is no room beside or below (the window is 600 high from 100): it stays
    // at the right edge and goes down to the screen's bottom, clear of the buttons (which end at
    // 224) and over the least of the transaction window (320 x 300 at 580, 400).
    QTest::newRow("1280x800: over, clear of the buttons")
        << narrow << QRect(580, 100, 700, 400) << TransactionButtons << QList<QRect>{Transactions}
        << QPoint(580, 400);
    // Four buttons near the screen's corners, no window: the gap between the left buttons (ending
    // at 119) and the right ones (from 1200) holds the 1000-wide window at 120 to 200, above the
    // lower buttons (from 750) when it starts at 50 or higher; the nearest is 120, 0.
    QTest::newRow("between buttons") << narrow << QRect(0, 0, 1000, 700)
                                     << QList<QRect>{{100, 100, 20, 20},
                                                     {1200, 100, 20, 20},
                                                     {100, 750, 20, 20},
                                                     {1200, 750, 20, 20}}
                                     << QList<QRect>{} << QPoint(120, 0);
    // The report window over the entry window's portfolio list. At 1600 x 1000 the nearest place
    // that covers no control and no window is below the entry window (0, 640: 540 away; right of
    // it, 910 away).
    QTest::newRow("1600x1000: report off the portfolio list")
        << wide << Report << EntryControls << QList<QRect>{MainWindow, Entry} << QPoint(0, 640);
    // At 1280 x 800 neither the 370 pixels right of the entry window nor the 160 below it hold
    // the report: every place covers a control. Against the screen's right and bottom edges
    // (690, 570) it covers only the Delete button (640 to 729, 600 to 624) and the least of the
    // entry window (220 x 70); at the left, below the list, it would cover Save and New.
    QTest::newRow("1280x800: report covers the fewest controls")
        << narrow << Report << EntryControls << QList<QRect>{MainWindow, Entry} << QPoint(690, 570);
    // As large as the screen: nowhere else to go.
    QTest::newRow("as large as the screen")
        << narrow << QRect(0, 0, 1280, 800) << QList<QRect>{{600, 400, 50, 20}} << QList<QRect>{}
        << QPoint(0, 0);
}

void TestWindowPlace::clearOfButtons()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, wanted);
    QFETCH(QList<QRect>, buttons);
    QFETCH(QList<QRect>, others);
    QTEST(WindowPlace::clearOfButtons(wanted, buttons, others, screen), "placed");
}

// The help (485 x 605 with its frame, at the right edge from the top; half that at the least)
// beside the window F1 was pressed in.
void TestWindowPlace::besideWindow_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("controls");
    QTest::addColumn<QList<QRect>>("otherControls");
    QTest::addColumn<QRect>("placed");
    const QList<QRect> none;
    const QRect wide(0, 0, 1600, 1000);
    const QRect small(0, 0, 1024, 768);
    // Ctrl+T at (300, 200), 993 wide, its buttons at the right: 307 pixels right of it.
    const QRect ctrlT(300, 200, 993, 444);
    const QList<QRect> ctrlTButtons{{1000, 230, 100, 25}, {1110, 230, 100, 25}};
    QTest::newRow("room at the right: narrowed there")
        << wide << ctrlT << ctrlTButtons << none << QRect(1293, 0, 307, 605);
    QTest::newRow("room for the whole help: as loaded")
        << wide << QRect(300, 200, 500, 300) << QList<QRect>{} << none << QRect(1115, 0, 485, 605);
    // With its net-change column 1112 wide: 188 pixels right of it, 300 left of it.
    QTest::newRow("room at the left only")
        << wide << QRect(300, 200, 1112, 444) << ctrlTButtons << none << QRect(0, 0, 300, 605);
    // As wide as the screen and short (the Report Title editor under the banner): below it.
    QTest::newRow("room below") << wide << QRect(0, 100, 1600, 150)
                                << QList<QRect>{{1500, 110, 90, 25}} << none
                                << QRect(1115, 250, 485, 605);
    // No room beside, above or below: full size where it covers only the grid, nearest the
    // right edge, from the top (the least of the window): at 415 it ends left of the buttons
    // (900 on), and right of the options (to 179).
    QTest::newRow("no room: the buttons in sight") << small << QRect(0, 150, 1024, 500)
                                                   << QList<QRect>{{900, 180, 100, 25},
                                                                   {900, 215, 100, 25},
                                                                   {10, 180, 80, 20},
                                                                   {100, 180, 80, 20},
                                                                   {10, 220, 880, 400}}
                                                   << none << QRect(415, 0, 485, 605);
    // Buttons across the window's top: the help keeps its width and is shortened to start below
    // them rather than cover them.
    QTest::newRow("no room: shortened below the buttons")
        << small << QRect(0, 150, 1024, 500)
        << QList<QRect>{{10, 180, 1000, 25}, {10, 220, 1000, 400}} << none
        << QRect(539, 205, 485, 563);
    // The Report Title editor at (260, 200) on 1024 x 768: room for half the help at its left,
    // from the top over the main window's toolbar; at the screen's foot, below the toolbar.
    QTest::newRow("other windows' buttons in sight")
        << small << QRect(260, 200, 760, 126) << QList<QRect>{{930, 210, 80, 25}}
        << QList<QRect>{{10, 40, 280, 20}} << QRect(0, 163, 260, 605);
}

void TestWindowPlace::besideWindow()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, controls);
    const QRect wanted(screen.right() + 1 - 485, 0, 485, 605);
    QFETCH(QList<QRect>, otherControls);
    QTEST(
        WindowPlace::besideWindow(wanted, QSize(242, 302), window, controls, otherControls, screen),
        "placed");
}

// A window shown over another window's button or list moves off it; a modal box stays where it
// was put.
void TestWindowPlace::shownWindowMoves()
{
    WindowPlace::keepButtonsClear();
    QWidget first;
    first.setGeometry(0, 0, 500, 300);
    auto *button = new QPushButton(QStringLiteral("Save"), &first);
    button->setGeometry(380, 20, 100, 30);
    auto *list = new QListWidget(&first);
    list->addItems({QStringLiteral("BAL"), QStringLiteral("GRO")});
    list->setGeometry(20, 60, 300, 200);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    const QRect buttonOnScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    const QRect listOnScreen(list->mapToGlobal(QPoint(0, 0)), list->size());

    QWidget second;
    second.setGeometry(300, 0, 300, 200);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QVERIFY2(!second.frameGeometry().intersects(buttonOnScreen),
             qPrintable(QStringLiteral("%1,%2").arg(second.x()).arg(second.y())));

    QWidget third;
    third.setGeometry(60, 100, 200, 100);
    third.show();
    QVERIFY(QTest::qWaitForWindowExposed(&third));
    QVERIFY2(!third.frameGeometry().intersects(listOnScreen),
             qPrintable(QStringLiteral("%1,%2").arg(third.x()).arg(third.y())));
    QVERIFY(!third.frameGeometry().intersects(buttonOnScreen));

    // A modal window placed by the program stays where it was put, over the button.
    QDialog modal;
    modal.setModal(true);
    modal.setGeometry(300, 0, 200, 100);
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    QVERIFY(modal.frameGeometry().intersects(buttonOnScreen));
    modal.hide();

    // A dialog nobody placed stands in the middle of its owner (the owner 500 x 300 at 0, 0: the
    // box 200 x 100 at 150, 100).
    QDialog box(&first);
    box.setModal(true);
    box.resize(200, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.frameGeometry().topLeft() - first.frameGeometry().topLeft(), QPoint(150, 100));
    box.hide();
}

namespace {

// The main window's banner at 1600 x 1000: 760 wide, from 70 to 105.
const QRect Banner(0, 70, 760, 36);

} // namespace

void TestWindowPlace::settled_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QPoint>>("sameKind");
    QTest::addColumn<QPoint>("placed");
    const QRect wide(0, 0, 1600, 1000);
    const QRect small(0, 0, 1024, 768);
    QTest::newRow("over the banner: below it")
        << wide << QRect(0, 60, 600, 400) << QList<QPoint>{} << QPoint(0, 106);
    QTest::newRow("beside the banner: stays")
        << wide << QRect(800, 60, 400, 300) << QList<QPoint>{} << QPoint(800, 60);
    // 700 high below the banner would end at 805, past 767, and from the banner's top at 769:
    // it stays where it is.
    QTest::newRow("no room below the banner")
        << small << QRect(0, 60, 600, 700) << QList<QPoint>{} << QPoint(0, 60);
    // 690 high from 20 covers the toolbar above the banner; from the banner's top (70) it ends at
    // 759: it covers the banner only.
    QTest::newRow("room below the toolbar only")
        << small << QRect(0, 20, 600, 690) << QList<QPoint>{} << QPoint(0, 70);
    // Ending at 1016, 17 below the screen: up to end at 999.
    QTest::newRow("past the bottom: up")
        << wide << QRect(200, 317, 600, 700) << QList<QPoint>{} << QPoint(200, 300);
    QTest::newRow("past the right edge: left")
        << wide << QRect(1300, 200, 500, 300) << QList<QPoint>{} << QPoint(1100, 200);
    QTest::newRow("caption above the screen: down")
        << wide << QRect(800, -20, 400, 300) << QList<QPoint>{} << QPoint(800, 0);
    QTest::newRow("larger than the screen: its corner on it")
        << small << QRect(50, 50, 1100, 800) << QList<QPoint>{} << QPoint(0, 0);
    // Placed below the banner at 0, 106 where one of its kind stands: one step (24) further.
    QTest::newRow("one of its kind there: cascades")
        << wide << QRect(0, 60, 600, 400) << QList<QPoint>{{0, 106}} << QPoint(24, 130);
    QTest::newRow("two of its kind: two steps")
        << wide << QRect(0, 60, 600, 400) << QList<QPoint>{{0, 106}, {24, 130}} << QPoint(48, 154);
    QTest::newRow("one of its kind elsewhere: stays")
        << wide << QRect(900, 200, 600, 400) << QList<QPoint>{{0, 106}} << QPoint(900, 200);
}

void TestWindowPlace::settled()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, frame);
    QFETCH(QList<QPoint>, sameKind);
    QFETCH(QPoint, placed);
    const QRect got = WindowPlace::settled(frame, screen, Banner, sameKind, 24);
    QCOMPARE(got.topLeft(), placed);
    QCOMPARE(got.size(), frame.size());
}

void TestWindowPlace::centred_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("placed");
    // Owner 800 x 600 from 100, 100 (centre 500, 400): a 400 x 200 box from 300, 300.
    QTest::newRow("inside its owner")
        << QRect(100, 100, 800, 600) << QSize(400, 200) << QPoint(300, 300);
    // Owner at the top (centre 300, 50): a 400 x 300 box would start at -100; its caption stays
    // on the screen.
    QTest::newRow("owner at the top") << QRect(0, 0, 600, 100) << QSize(400, 300) << QPoint(100, 0);
    // Owner at the right edge (centre 1500, 600): a 500 wide box would end at 1750; it ends at
    // 1599.
    QTest::newRow("owner at the right edge")
        << QRect(1400, 500, 200, 200) << QSize(500, 300) << QPoint(1100, 450);
}

void TestWindowPlace::centred()
{
    QFETCH(QRect, owner);
    QFETCH(QSize, size);
    QTEST(WindowPlace::centred(size, owner, QRect(0, 0, 1600, 1000)).topLeft(), "placed");
}

// Shown windows: one over the main window's banner goes below it, a second of its kind cascades
// from the first, a modal one the program placed goes below the banner too, and one running past
// the screen's bottom comes up onto it.
void TestWindowPlace::shownWindowSettles()
{
    WindowPlace::keepButtonsClear();
    QWidget main;
    main.setGeometry(0, 0, 400, 120);
    auto *banner = new QWidget(&main);
    banner->setObjectName(QStringLiteral("ImageApp"));
    banner->setGeometry(0, 30, 400, 36);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const int below = banner->mapToGlobal(QPoint(0, 0)).y() + 36;

    QDialog first;
    first.setGeometry(0, 40, 200, 100);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QCOMPARE(first.frameGeometry().top(), below);

    QDialog second;
    second.setGeometry(0, 40, 200, 100);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QVERIFY2(second.frameGeometry().topLeft() != first.frameGeometry().topLeft(),
             qPrintable(QStringLiteral("%1,%2").arg(second.x()).arg(second.y())));
    QVERIFY(second.frameGeometry().top() > below);

    // A modal window the program placed itself keeps its place, but not over the banner.
    QDialog modal;
    modal.setModal(true);
    modal.setGeometry(300, 40, 200, 100);
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    QCOMPARE(modal.frameGeometry().top(), below);
    QCOMPARE(modal.geometry().left(), 300); // its own column
    modal.close();

    const QRect screen = main.screen()->availableGeometry();
    QWidget low;
    low.setGeometry(500, screen.bottom() - 50, 200, 100);
    low.show();
    QVERIFY(QTest::qWaitForWindowExposed(&low));
    QVERIFY2(screen.contains(low.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2").arg(low.x()).arg(low.y())));
}

// A window opens where the user last left it, every time, whichever windows are open meanwhile
// and wherever its opener puts it before it shows (the transaction window opened at five places
// in one run); a second window of its name while it is open cascades from it instead.
void TestWindowPlace::reopensWhereLeft()
{
    WindowPlace::keepButtonsClear();
    WindowPlace::forgetPlaces();
    QWidget window;
    window.setObjectName(QStringLiteral("Portf"));
    window.setGeometry(40, 40, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The user moves it, then closes it.
    WindowPlace::moveFrame(&window, QPoint(420, 330));
    QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(420, 330));
    window.hide();

    QWidget other;
    other.setGeometry(0, 0, 360, 260);
    auto *button = new QPushButton(QStringLiteral("Save"), &other);
    button->setGeometry(60, 60, 100, 30);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    for (int opening = 0; opening < 3; ++opening) {
        // Its opener puts it where the design has it, over the other window's button.
        window.move(40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(420, 330));
        window.hide();
    }

    window.show();
    QWidget second;
    second.setObjectName(QStringLiteral("Portf"));
    second.setGeometry(window.geometry());
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QVERIFY(second.frameGeometry().topLeft() != window.frameGeometry().topLeft());
}

// With the main window's banner shown, a dialog nobody placed (a message box, a file or print
// dialog) opens in one place whichever window it belongs to: in the middle of the screen below
// the banner, clear of the main window's menu and toolbar. Before, it stood over its owner: over
// the main window's menu, or elsewhere for each owner.
void TestWindowPlace::dialogsStandAlike()
{
    WindowPlace::keepButtonsClear();
    QWidget main;
    main.setGeometry(0, 0, 400, 120);
    auto *banner = new QWidget(&main);
    banner->setObjectName(QStringLiteral("ImageApp"));
    banner->setGeometry(0, 60, 400, 40);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const int below = banner->mapToGlobal(QPoint(0, 0)).y() + 40;
    QWidget elsewhere;
    elsewhere.setGeometry(420, 300, 300, 200);
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));

    QList<QRect> places;
    for (QWidget *owner : {&main, &elsewhere, &main}) {
        QDialog box(owner);
        box.setModal(true);
        box.resize(300, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        places << box.frameGeometry();
    }
    QCOMPARE(places.at(1), places.at(0));
    QCOMPARE(places.at(2), places.at(0));
    const QRect screen = main.screen()->availableGeometry();
    QVERIFY(places.at(0).top() >= below);
    QVERIFY(screen.contains(places.at(0)));
    // Its centre in the middle of the screen's width and of the part below the banner.
    QVERIFY(qAbs(places.at(0).center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(places.at(0).center().y() - (below + screen.bottom()) / 2) <= 1);
}

// A window whose own load sizes it after it shows (the report windows, the record-type notice),
// or that the window manager frames taller than it was placed with, still ends on the screen:
// here 17 pixels taller than the room below its top, it comes up by those 17.
void TestWindowPlace::grownAfterShowing()
{
    WindowPlace::keepButtonsClear();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget report;
    report.setGeometry(100, screen.bottom() - 300, 300, 200);
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    const int top = report.frameGeometry().top();
    const int border = report.frameGeometry().height() - report.height();
    report.resize(300, screen.bottom() + 1 - top - border + 17);
    QTRY_VERIFY2(screen.contains(report.frameGeometry()),
                 qPrintable(QStringLiteral("bottom %1").arg(report.frameGeometry().bottom())));
    QCOMPARE(report.frameGeometry().top(), top - 17);
}

// A window the window manager has not framed (here one that gets no frame at all) is measured by
// the frame it has while it settles, not by the other windows' frames: measured by theirs, its
// frame stood off the screen's edge, each move to mend that moved its client by the caption's
// height, and the window climbed to the top of the screen over the main window's menu.
void TestWindowPlace::unframedWindowKeepsItsPlace()
{
    WindowPlace::keepButtonsClear();
    QWidget main;
    main.setGeometry(0, 0, 400, 120);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QMargins framed(main.geometry().left() - main.frameGeometry().left(),
                          main.geometry().top() - main.frameGeometry().top(), 0, 0);
    if (framed.isNull())
        QSKIP("the platform gives windows no frame");

    QWidget bare(nullptr, Qt::Window | Qt::FramelessWindowHint);
    bare.setGeometry(0, 400, 200, 100);
    bare.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bare));
    QTest::qWait(50);
    const int shownTop = bare.geometry().top();
    // It sizes itself after it shows, as the graph window does.
    bare.resize(220, 120);
    QTest::qWait(200);
    QVERIFY2(shownTop > 300 && bare.geometry().top() == shownTop,
             qPrintable(QStringLiteral("top %1 when shown, %2 after its resize")
                            .arg(shownTop)
                            .arg(bare.geometry().top())));
}

// A window shown over a box the user types into (the report entry's date boxes) moves off it; a
// read-only box does not count.
void TestWindowPlace::typedBoxKeptClear()
{
    WindowPlace::keepButtonsClear();
    QWidget entry;
    entry.setGeometry(0, 0, 500, 300);
    auto *date = new QLineEdit(&entry);
    date->setGeometry(300, 150, 150, 24);
    auto *shown = new QLineEdit(&entry);
    shown->setReadOnly(true);
    shown->setGeometry(20, 150, 150, 24);
    entry.show();
    QVERIFY(QTest::qWaitForWindowExposed(&entry));
    const QRect dateOnScreen(date->mapToGlobal(QPoint(0, 0)), date->size());
    const QRect shownOnScreen(shown->mapToGlobal(QPoint(0, 0)), shown->size());

    QWidget report;
    report.setGeometry(250, 120, 200, 80);
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    QVERIFY2(!report.frameGeometry().intersects(dateOnScreen),
             qPrintable(QStringLiteral("%1,%2").arg(report.x()).arg(report.y())));

    QWidget other;
    other.setGeometry(0, 140, 120, 50);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(other.frameGeometry().intersects(shownOnScreen));
}

// A window the program widens (the transaction window making room for its "Balance Net Change"
// column) keeps clear of the window beside it on its right (the record-type notice), which it
// covered before: the window beside moves right where the screen has room for it, else the
// widened window moves left where it has; with room for neither they overlap.
void TestWindowPlace::widenedWindowKeepsBesideClear_data()
{
    QTest::addColumn<int>("left");       // the widened window's left, from the screen's
    QTest::addColumn<int>("besideRoom"); // room right of the window beside it
    QTest::addColumn<QString>("moved");
    QTest::newRow("room right of the notice") << 0 << 150 << "beside";
    QTest::newRow("the notice at the screen's edge, room left") << 150 << 0 << "widened";
    QTest::newRow("room nowhere") << 0 << 0 << "none";
}

void TestWindowPlace::widenedWindowKeepsBesideClear()
{
    QFETCH(int, left);
    QFETCH(int, besideRoom);
    QFETCH(QString, moved);
    WindowPlace::keepButtonsClear();
    WindowPlace::forgetPlaces();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(screen.left() + left + 10, screen.top() + 60, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowPlace::moveFrame(&window, screen.topLeft() + QPoint(left, 60));
    QTRY_COMPARE(window.frameGeometry().topLeft(), screen.topLeft() + QPoint(left, 60));
    const int noticeWidth = screen.width() - left - window.frameGeometry().width() - besideRoom;
    QWidget notice;
    notice.setGeometry(screen.left() + 10, screen.top() + 300, noticeWidth - 20, 100);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    const QPoint noticeAt(window.frameGeometry().right() + 1, screen.top() + 80);
    WindowPlace::moveFrame(&notice, noticeAt);
    notice.resize(noticeWidth - (notice.frameGeometry().width() - notice.width()), 100);
    QTRY_COMPARE(notice.frameGeometry().topLeft(), noticeAt);
    QCOMPARE(notice.frameGeometry().right(), screen.right() - besideRoom);
    const QPoint windowAt = window.frameGeometry().topLeft();

    window.resize(window.width() + 120, window.height());
    const bool apart = !window.frameGeometry().intersects(notice.frameGeometry());
    QCOMPARE(apart, moved != u"none");
    QCOMPARE(notice.frameGeometry().topLeft() != noticeAt, moved == u"beside");
    QCOMPARE(window.frameGeometry().topLeft() != windowAt, moved == u"widened");
    QVERIFY(screen.contains(window.frameGeometry()));
    QVERIFY(screen.contains(notice.frameGeometry()));
}

// A window the program makes taller keeps clear of the window below it (Ctrl+T grew from 420 to
// 460 pixels after Recurring Entries, over the caption bar of the record-type notice below it):
// that window moves down where the screen has room, else it is made shorter by the overlap.
void TestWindowPlace::tallerWindowKeepsBelowClear_data()
{
    QTest::addColumn<int>("belowRoom"); // room below the window below, in pixels
    QTest::addColumn<int>("shorter");   // pixels the window below is made shorter
    QTest::newRow("room below the notice") << 100 << 0;
    QTest::newRow("the notice at the screen's foot") << 0 << 40;
}

void TestWindowPlace::tallerWindowKeepsBelowClear()
{
    QFETCH(int, belowRoom);
    QFETCH(int, shorter);
    WindowPlace::keepButtonsClear();
    WindowPlace::forgetPlaces();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(screen.left() + 10, screen.top() + 10, 600, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowPlace::moveFrame(&window, screen.topLeft());
    QTRY_COMPARE(window.frameGeometry().topLeft(), screen.topLeft());
    QWidget notice;
    notice.setGeometry(screen.left() + 300, screen.top() + 400, 400, 100);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    const int noticeHeight =
        screen.bottom() + 1 - belowRoom - (window.frameGeometry().bottom() + 1);
    notice.resize(400, noticeHeight - (notice.frameGeometry().height() - notice.height()));
    const QPoint noticeAt(screen.left() + 300, window.frameGeometry().bottom() + 1);
    WindowPlace::moveFrame(&notice, noticeAt);
    QTRY_COMPARE(notice.frameGeometry().topLeft(), noticeAt);
    QCOMPARE(notice.frameGeometry().bottom(), screen.bottom() - belowRoom);

    const int height = notice.height();
    window.resize(window.width(), window.height() + 40);
    QVERIFY(!window.frameGeometry().intersects(notice.frameGeometry()));
    QCOMPARE(notice.frameGeometry().top(), noticeAt.y() + 40);
    QCOMPARE(notice.height(), height - shorter);
    QVERIFY(screen.contains(notice.frameGeometry()));
}

// No window is larger than the screen, shown so or made so while shown: the transaction window
// with its "Bal Net Change" column was 1108 pixels wide on a screen of 1024, its Save, Delete
// and Recurring Entries buttons off the screen. It is made as large as the screen leaves room
// for, its frame wholly on the screen.
void TestWindowPlace::neverLargerThanTheScreen_data()
{
    QTest::addColumn<bool>("whileShown");
    QTest::addColumn<QSize>("beyond"); // pixels beyond the screen's width and height
    QTest::newRow("shown too wide") << false << QSize(84, -300);
    QTest::newRow("shown too tall") << false << QSize(-300, 40);
    QTest::newRow("widened while shown") << true << QSize(84, -300);
    QTest::newRow("made taller while shown") << true << QSize(-300, 40);
}

void TestWindowPlace::neverLargerThanTheScreen()
{
    QFETCH(bool, whileShown);
    QFETCH(QSize, beyond);
    WindowPlace::keepButtonsClear();
    WindowPlace::forgetPlaces();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setObjectName(QStringLiteral("Portf"));
    window.setGeometry(screen.left() + 20, screen.top() + 20, 300, 200);
    const QSize tooLarge = screen.size() + beyond;
    if (!whileShown)
        window.resize(tooLarge);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (whileShown)
        window.resize(tooLarge);
    QTRY_VERIFY2(screen.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())));
    // Only the side beyond the screen is made smaller.
    if (beyond.width() < 0)
        QCOMPARE(window.width(), tooLarge.width());
    if (beyond.height() < 0)
        QCOMPARE(window.height(), tooLarge.height());
}

// A window left beyond this screen (on a larger one) opens wholly on this one; closed there
// unmoved, it keeps the place the user left it at on the larger screen, where it opens again.
// Moved by the user, the new place is kept. The place brought onto the smaller screen replaced
// the one kept for the larger: back on it the report window covered the report entry's buttons.
void TestWindowPlace::placeBeyondTheScreenKept()
{
    WindowPlace::keepButtonsClear();
    WindowPlace::forgetPlaces();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setObjectName(QStringLiteral("HdRept"));
    window.setWindowTitle(QStringLiteral("Rate of Return"));
    window.resize(300, 200);
    const QString key = WindowPlace::placeSetting(&window);
    // Left at the right of a screen 600 pixels wider (twips of the frame's corner, as kept).
    const QPoint beyond(screen.right() + 300, screen.top() + 150);
    const QString kept =
        QStringLiteral("%1,%2").arg(beyond.x() * Screen::TppX()).arg(beyond.y() * Screen::TppY());
    Settings::saveSetting(key, kept);
    for (int start = 0; start < 2; ++start) {
        WindowPlace::forgetPlaces();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(screen.contains(window.frameGeometry()));
        QCOMPARE(window.frameGeometry().right(), screen.right());
        window.hide();
        QCOMPARE(Settings::getSetting(key), kept);
    }
    // Moved by the user on this screen: that place is kept.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowPlace::moveFrame(&window, QPoint(100, 120));
    QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(100, 120));
    window.hide();
    QCOMPARE(Settings::getSetting(key),
             QStringLiteral("%1,%2").arg(100 * Screen::TppX()).arg(120 * Screen::TppY()));
}

// A width is stored from a window only while it stands as its layout placed its controls: not
// while it settles, not after the window manager gave it another width than the one laid out
// (Ctrl+T framed 640 pixels wide with its content laid out for 989 stored 640), and again once
// its layout has placed the controls for the width it has. A layout by the width alone is not
// undone by a change of height.
void TestWindowPlace::sizeStoredOnlyWhenLaidOut()
{
    WindowPlace::keepButtonsClear();
    const QString key = QStringLiteral("TestWidth");
    const auto stored = [&key](const QWidget &w) {
        return WindowPlace::saveMeasured(&w, key, QString::number(w.width()))
                   ? Settings::getSetting(key)
                   : QString();
    };
    QWidget window;
    window.resize(500, 300);
    QVERIFY(!WindowPlace::laidOut(&window)); // never laid out
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!WindowPlace::settling(&window));
    QCOMPARE(stored(window), QString()); // shown, but its layout has said nothing
    WindowPlace::markLaidOut(&window, Qt::Horizontal);
    QCOMPARE(stored(window), QStringLiteral("500"));
    window.resize(500, 340);
    QCOMPARE(stored(window), QStringLiteral("500"));

    // The window manager makes it narrower: nothing is stored until the layout has run.
    window.windowHandle()->resize(320, 340);
    QTRY_COMPARE(window.width(), 320);
    QCOMPARE(stored(window), QString());
    QCOMPARE(Settings::getSetting(key), QStringLiteral("500"));
    WindowPlace::markLaidOut(&window, Qt::Horizontal);
    QCOMPARE(stored(window), QStringLiteral("320"));
    window.hide();
    QVERIFY(!WindowPlace::saveMeasured(&window, key, QStringLiteral("1")));
}

VARNOLT_WINDOW_TEST_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"
