// Windows the program opens kept clear of the buttons, lists and grids of the windows already
// open: the place chosen for arrangements worked out by hand, and a window shown over another's
// button or list.
#include "common/ui/windowplace.h"

#include "support/testenv.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

class TestWindowPlace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }

    void clearOfButtons_data();
    void clearOfButtons();
    void shownWindowMoves();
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

    QDialog modal;
    modal.setModal(true);
    modal.setGeometry(300, 0, 200, 100);
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    QVERIFY(modal.frameGeometry().intersects(buttonOnScreen));
    modal.hide();
}

QTEST_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"
