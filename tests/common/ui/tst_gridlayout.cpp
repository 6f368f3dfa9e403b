// Tests of the grid layout and cell-editing routines on a small window with a Grid.
#include "app/state.h"
#include "common/ui/gridlayout.h"
#include "platform/messages.h"
#include "platform/ui/grid.h"
#include "platform/ui/screen.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

// A window laid out as the transaction and report windows are: Grid1 at 8, 20 pixels, the
// "&Restore Scroll" button, the hidden LblSize and the cell editor Text1.
struct GridForm
{
    // The window owns the grid, button, label and editor as Qt children, so the plain pointers
    // need no delete. It has to stay the first member: the initializers below it call form.get()
    // and run in declaration order.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    Grid *grid = new Grid(form.get());
    QPushButton *scroll = new QPushButton(QStringLiteral("&Restore Scroll"), form.get());
    QLabel *lblSize = new QLabel(form.get());
    QLineEdit *text1 = new QLineEdit(form.get());

    // Column and row counts are set before heights and texts, which address rows and columns by
    // number. Pass at least 2 rows, since rows 0 and 1 both get a height. Each cell's text carries
    // its own position, such as r2c1, so a value taken from the wrong cell shows in a comparison.
    explicit GridForm(int rows, int cols = 3, const QString &name = QStringLiteral("Form"))
    {
        form->setObjectName(name);
        grid->setObjectName(QStringLiteral("Grid1"));
        scroll->setObjectName(QStringLiteral("CmdScroll"));
        lblSize->setObjectName(QStringLiteral("LblSize"));
        lblSize->hide();
        text1->setObjectName(QStringLiteral("Text1"));
        text1->setFrame(false);
        text1->hide();
        form->resize(600, 400);
        grid->setGeometry(8, 20, 580, 300);
        grid->setCols(cols);
        grid->setRows(rows);
        grid->setRowHeight(0, 300);
        grid->setRowHeight(1, 300);
        for (int c = 0; c < cols; ++c)
            grid->setTextMatrix(0, c, QStringLiteral("Head%1").arg(c));
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                grid->setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
};

} // namespace

// Qt Test runs init and cleanup around each row of a slot's _data table, not once per slot, so a
// row starts from the screen metrics set in init whatever the row before it did.
class TestGridLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sharesPerGrid();
    void scrollFitBeforeSave();
    void frameHeights_data();
    void frameHeights();
    void resizeTooLow();
    void reportLayout_data();
    void reportLayout();
    void cellEditor_data();
    void cellEditor();
    void keyNav_data();
    void keyNav();
    void unrealizedTax_data();
    void unrealizedTax();
    void orderOptions();
    void fitColumns();
};

void TestGridLayout::initTestCase()
{
    TestEnv::isolate();
}

// The expected heights and widths in the tests are worked out from these fixed metrics rather than
// from the real screen. One pixel is 15 twips, so ScreenH is 600 pixels, and NonClientH comes to
// 30 + 120 + 300 + 60 = 510 twips. A change here shifts the numbers in frameHeights and
// resizeTooLow.
void TestGridLayout::init()
{
    resetAppState();
    Screen::setTwipsPerPixelForTest(15, 15);
    BorderW = 60;
    CaptionH = 300;
    NonClientH = 2 * 15 + 2 * BorderW + CaptionH + 60;
    ScrollBarW = 255;
    ScreenH = 9000;
}

void TestGridLayout::cleanup()
{
    TestEnv::checkUiScripts();
}

// Column shares belong to one grid, not to the program: saving them for window a must leave window
// b without shares, and a fit of b then changes nothing.
void TestGridLayout::sharesPerGrid()
{
    GridForm a(4);
    GridForm b(4);
    a.grid->setColWidth(0, 30000);
    a.grid->setColWidth(1, 0);
    a.grid->setColWidth(2, 6000);
    Common::SaveColProportions(a.form.get());
    // The check returns from the test when no shares were saved, so the next line does not
    // dereference an empty result.
    QVERIFY(a.grid->ColWidPct());
    const QList<double> shares = *a.grid->ColWidPct();
    QCOMPARE(shares.size(), 4);
    // The divisor is the sum of the widths plus one pixel: 30000 + 0 + 6000 + 15 = 36015. The list
    // has one entry more than the three columns, and that last entry stays 0.
    QCOMPARE(shares.at(0), 30000.0 / 36015);
    QCOMPARE(shares.at(1), 0.0);
    QCOMPARE(shares.at(3), 0.0);
    // The other window's grid has no shares of its own and keeps its widths.
    b.grid->setColWidth(0, 1500);
    Common::GridScrollFit(b.grid, true);
    QVERIFY(!b.grid->ColWidPct());
    QCOMPARE(b.grid->ColWidth(0), 1500);
}

// Forty rows of 300 twips need 12000 twips where the grid has 300 pixels, or 4500 twips, so a
// scroll bar would be due. Without saved shares the fit still touches neither the bar nor the
// widths.
void TestGridLayout::scrollFitBeforeSave()
{
    GridForm f(40);
    f.grid->setScrollBars(Grid::ScrollNone);
    f.grid->setColWidth(0, 900);
    Common::GridScrollFit(f.grid, true);
    QCOMPARE(f.grid->ColWidth(0), 900);
    QCOMPARE(f.grid->ScrollBars(), int(Grid::ScrollNone));

    // With shares but checkRows false: no scroll bar and no room kept for one.
    Common::SaveColProportions(f.form.get());
    Common::GridScrollFit(f.grid, false);
    QCOMPARE(f.grid->ScrollBars(), int(Grid::ScrollNone));
    int sum = 0;
    for (int c = 0; c < 3; ++c)
        sum += f.grid->ColWidth(c);
    // The columns should fill the grid less one pixel, give or take a pixel for rounding. A grid
    // of 580 pixels is 8700 twips wide, so sums from 8670 to 8700 pass. The sum is printed on
    // failure.
    QVERIFY2(qAbs(f.grid->Width() - 15 - sum) <= 15, qPrintable(QString::number(sum)));
}

// The window's top edge is given in pixels and the expected grid height in twips. The first row
// gives 11 * 300 + 30 + 30 = 3360, well above what five rows need.
void TestGridLayout::frameHeights_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("windowTopPx");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<int>("gridHeight");
    // Five rows, but the single-portfolio window keeps room for its heading and ten rows.
    QTest::newRow("rows fit") << 5 << 0 << false << (1 + 10) * 300 + 30 + 2 * 15;
    // 0.95 x (9000 - 0 - 300 - 510) / 300 = 25 rows
    QTest::newRow("rows do not fit") << 40 << 0 << true << 25 * 300;
    // A top edge at 560 pixels is 8400 twips down, and 9000 - 8400 - 300 - 510 is negative, so no
    // row would fit. The height then stops at three rows, 900 twips, instead of going to zero or
    // below.
    QTest::newRow("too low for one row") << 5 << 560 << true << 3 * 300;
}

void TestGridLayout::frameHeights()
{
    QFETCH(int, rows);
    QFETCH(int, windowTopPx);
    QFETCH(bool, scrolls);
    QFETCH(int, gridHeight);
    GridForm f(rows);
    // The window is moved before it is shown because the room for the grid is counted from its top
    // edge to the bottom of the screen.
    f.form->move(0, windowTopPx);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // The single-portfolio mode brings in the minimum of a heading and ten rows that the first
    // data row expects.
    FuncMode = Mode::PFSingle;
    VNCOM::GridFit(f.form.get(), f.grid);
    QVERIFY(!InSetup);
    QCOMPARE(f.grid->ScrollBars(), scrolls ? int(Grid::ScrollVertical) : int(Grid::ScrollNone));
    QCOMPARE(f.grid->Height(), gridHeight);
    // The scroll bar, the Restore Scroll button and column resizing change together: with a bar
    // the button is disabled and resizing is 0, without one the button is enabled and resizing is
    // 1.
    QCOMPARE(f.scroll->isEnabled(), !scrolls);
    QCOMPARE(f.grid->AllowUserResizing(), scrolls ? 0 : 1);
    // The layout must leave the first data row on top. The height check after it reduces to
    // gridHeight + 390 twips: a grid of 3360 gives a window of 3750 twips, or 250 pixels.
    QCOMPARE(f.grid->TopRow(), 1);
    // The window ends just below the grid.
    QCOMPARE(Screen::pixelsToTwipsY(f.form->height()),
             300 + gridHeight + NonClientH - CaptionH - 2 * BorderW);
}

// A height of 30 pixels is 450 twips, too low for the heading and a row, so ResizeGridForm has to
// enlarge the window itself. The total expected is 300 + 510 + 600 + 45 - 60 = 1395 twips, of
// which 975, or 65 pixels, are the client area.
void TestGridLayout::resizeTooLow()
{
    GridForm f(10);
    f.form->show();
    f.form->resize(600, 30);
    Common::ResizeGridForm(f.form.get());
    // Grows back to the fixed row plus one row.
    const int expected = 300 + NonClientH + 2 * 300 + 3 * 15 - 60;
    QCOMPARE(Screen::pixelsToTwipsY(f.form->height()) + CaptionH + 2 * BorderW, expected);
    QVERIFY(!InSetup);

    // Room for every row: no scroll bar, all rows shown, 15 twips to spare.
    f.form->resize(600, 320);
    Common::ResizeGridForm(f.form.get());
    QCOMPARE(f.grid->ScrollBars(), int(Grid::ScrollNone));
    // Ten rows of 300 twips plus the spare 15 make 3015, although the window of 320 pixels, 4800
    // twips, has room for more. The grid shrinks to its rows.
    QCOMPARE(f.grid->Height(), 10 * 300 + 15);
}

void TestGridLayout::reportLayout_data()
{
    QTest::addColumn<int>("rptWidth");
    QTest::addColumn<int>("gridWidthPx");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("floor");
    QTest::newRow("width 0 taken as 80") << 0 << 560 << 5 << false;
    // A line of 132 letters cannot fit into 100 pixels, so the search for a smaller font has to
    // end at 8 points with the line still too wide.
    QTest::newRow("8-point floor") << 132 << 100 << 5 << true;
    QTest::newRow("scroll bar") << 80 << 560 << 60 << false;
}

void TestGridLayout::reportLayout()
{
    QFETCH(int, rptWidth);
    QFETCH(int, gridWidthPx);
    QFETCH(int, rows);
    QFETCH(bool, floor);
    GridForm f(rows, 2);
    f.grid->setFixedRows(0);
    f.grid->setRows(rows);
    // With column 0 at width 0, column 1 is left to carry the report line.
    f.grid->setColWidth(0, 0);
    f.grid->resize(gridWidthPx, 300);
    // In a fixed-pitch font a row of W letters is as wide as a report line of the same length,
    // which is what the measurements below rest on.
    f.grid->setFontName(QStringLiteral("DejaVu Sans Mono"));
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // The width is taken before the layout because the layout may change it, as the case with 60
    // rows shows.
    const int startWidth = f.grid->Width();
    Common::ReportGridLayout(f.form.get(), rptWidth);
    // ReportGridLayout takes the width by reference and writes back the one it used, so 0 has
    // become 80 here. The measurements below need this corrected value.
    QCOMPARE(rptWidth, rptWidth == 132 ? 132 : 80);
    QVERIFY(!f.grid->FontBold());
    const int lineWidth = [&](double size) {
        QFont font = f.grid->font();
        font.setPointSizeF(size);
        return Screen::pixelsToTwipsX(
            QFontMetrics(font).horizontalAdvance(QString(rptWidth, QLatin1Char('W'))));
    }(f.grid->FontSize());
    if (floor) {
        QCOMPARE(f.grid->FontSize(), 8.0);
        QVERIFY(lineWidth > startWidth);
        return;
    }
    // With a scroll bar its 255 twips are not available to the text, so the line must fit into the
    // width that remains.
    const int sb = f.grid->ScrollBars() == Grid::ScrollVertical ? ScrollBarW : 0;
    QVERIFY2(lineWidth < startWidth - sb, qPrintable(QString::number(lineWidth)));
    // The chosen size must be the largest that fits in steps of one point: the same line one point
    // larger has to reach or pass the limit. Without this, a layout that picked too small a font
    // would pass too.
    QFont bigger = f.grid->font();
    bigger.setPointSizeF(f.grid->FontSize() + 1);
    QVERIFY(Screen::pixelsToTwipsX(QFontMetrics(bigger).horizontalAdvance(
                QString(rptWidth, QLatin1Char('W')))) >= startWidth - sb);
    if (rows > 30) {
        QCOMPARE(f.grid->ScrollBars(), int(Grid::ScrollVertical));
        // FitGridWidth's width (window less both margins, plus two pixels), then 30 twips less.
        const int client = Screen::pixelsToTwipsX(f.form->width());
        // For a window of 9000 twips and a left margin of 120 this is 9000 - 240 = 8760. The two
        // 30s cancel and are written out to show both steps.
        QCOMPARE(f.grid->Width(), client - 2 * f.grid->Left() + 30 - 30);
    }
}

// The alignment numbers are the grid's own: 1 is left, 7 right, 4 centre, and 9 is shown centred
// too. The alignment also decides what becomes of a tab, which turns into a blank on the left and
// vanishes on the right.
void TestGridLayout::cellEditor_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("qtAlignment");
    QTest::addColumn<QString>("shown");
    QTest::newRow("left: tab becomes a space")
        << 1 << "a\tb" << int(Qt::AlignLeft | Qt::AlignVCenter) << "a b";
    QTest::newRow("right: tab removed")
        << 7 << "1\t2" << int(Qt::AlignRight | Qt::AlignVCenter) << "12";
    QTest::newRow("centre") << 4 << "x" << int(Qt::AlignCenter) << "x";
    QTest::newRow("general is centred") << 9 << "y\r\n" << int(Qt::AlignCenter) << "y";
}

void TestGridLayout::cellEditor()
{
    QFETCH(int, alignment);
    QFETCH(QString, cell);
    QFETCH(int, qtAlignment);
    QFETCH(QString, shown);
    GridForm f(20);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.grid->setColAlignment(1, alignment);
    f.grid->setTextMatrix(2, 1, cell);
    // Qt's row numbers leave out the heading, so row 1 here is row 2 of setTextMatrix and
    // existingItem.
    f.grid->setCurrentCell(1, 1);
    // The old text and the disabled button are set so that the checks below can pass only if
    // PlaceCellEditor replaces the one and enables the other.
    f.text1->setText(QStringLiteral("old\r\n"));
    f.scroll->setEnabled(false);
    Common::PlaceCellEditor(f.form.get(), f.grid, f.text1);
    QVERIFY(!InSetup);
    QCOMPARE(int(f.text1->alignment()), qtAlignment);
    QCOMPARE(f.text1->text(), shown);
    QVERIFY(f.text1->isVisible());
    // The whole text is selected, so the first key typed replaces it.
    QCOMPARE(f.text1->selectedText(), shown);
    QCOMPARE(f.text1->font().family(), f.grid->font().family());
    // Over the current cell, leaving its grid lines to show.
    const QRect cellRect = f.grid->visualItemRect(f.grid->existingItem(2, 1))
                               .translated(f.grid->viewport()->mapTo(f.form.get(), QPoint()));
    // The editor is a child of the form and not of the grid, so the cell's rectangle is moved from
    // viewport to form coordinates before the two are compared.
    QCOMPARE(f.text1->geometry(), cellRect);
    // 20 rows do not fit into the grid: the Restore Scroll button is offered.
    QVERIFY(f.scroll->isEnabled());
}

void TestGridLayout::keyNav_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("topAfter");
    // (2700 - 30) / 300 = 8 rows less the heading: rows 1 to 7 count as shown.
    QTest::newRow("down on the last visible row") << 1 << 7 << int(Qt::Key_Down) << true << 1 << 2;
    QTest::newRow("down inside the view") << 1 << 5 << int(Qt::Key_Down) << true << 1 << 1;
    QTest::newRow("down on the last row") << 12 << 19 << int(Qt::Key_Down) << true << 1 << 12;
    QTest::newRow("up on the top visible row") << 5 << 5 << int(Qt::Key_Up) << true << -1 << 4;
    // On the first data row the top stays at 1, so moving up does not scroll to the heading row.
    QTest::newRow("up on the first data row") << 1 << 1 << int(Qt::Key_Up) << true << -1 << 1;
    // An unhandled key still sets the step, to 1, so a caller has to look at the returned flag and
    // not at the step.
    QTest::newRow("other key") << 5 << 5 << int(Qt::Key_Left) << false << 1 << 5;
}

void TestGridLayout::keyNav()
{
    QFETCH(int, top);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(bool, handled);
    QFETCH(int, step);
    QFETCH(int, topAfter);
    GridForm f(20);
    f.grid->setHeight(2700);
    f.grid->setScrollBars(Grid::ScrollNone);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // The current row is set before the top row, because selecting a row can scroll the view. The
    // next check confirms the starting position.
    f.grid->setRow(row);
    f.grid->setTopRow(top);
    QCOMPARE(f.grid->TopRow(), top);
    // The starting value 99 is none of the expected steps, which proves that GridKeyNav writes the
    // step itself.
    int gotStep = 99;
    QCOMPARE(Common::GridKeyNav(f.form.get(), nullptr, gotStep, key), handled);
    QCOMPARE(gotStep, step);
    QCOMPARE(f.grid->TopRow(), topAfter);
    if (handled && topAfter != top)
        QCOMPARE(f.grid->ScrollBars(), int(Grid::ScrollNone));
}

void TestGridLayout::unrealizedTax_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("refused");
    QTest::newRow("deposit") << "Deposit"
                             << "Unrealized Tax" << true;
    QTest::newRow("balance") << "Balance"
                             << "Unrealized Tax" << false;
    QTest::newRow("other column") << "Deposit"
                                  << "Amount" << false;
}

// ColAppliesToType gets a row, a column and a heading but no window. It returns true when the
// field is refused for that row's type, and then also disables the Undo button and hides the cell
// editor.
void TestGridLayout::unrealizedTax()
{
    QFETCH(QString, type);
    QFETCH(QString, heading);
    QFETCH(bool, refused);
    GridForm f(4, 6, QStringLiteral("Portf"));
    auto *undo = new QPushButton(QStringLiteral("&Undo"), f.form.get());
    undo->setObjectName(QStringLiteral("CmdUnDo"));
    f.form->show();
    f.text1->show();
    f.grid->setTextMatrix(2, 0, type);
    // The answer is queued before the call, because the message is shown inside it. The other rows
    // queue none, since they expect no message.
    if (refused)
        Messages::Test::answer(
            Messages::Ok, QStringLiteral("Unrealized Tax field applies to only Balance Records"));
    QCOMPARE(Common::ColAppliesToType(2, 4, heading), refused);
    QCOMPARE(undo->isEnabled(), !refused);
    QCOMPARE(f.text1->isVisible(), !refused);
    if (refused)
        QCOMPARE(Messages::Test::shown().last().icon, Messages::Exclamation);
}

// The tooltip depends on whether the button is checked, and takes its last word from the caption
// without the ampersand: T&ype gives Type.
void TestGridLayout::orderOptions()
{
    GridForm f(3);
    auto *type = new QRadioButton(QStringLiteral("T&ype"), f.form.get());
    type->setObjectName(QStringLiteral("OptOrder0"));
    auto *date = new QRadioButton(QStringLiteral("Dat&e"), f.form.get());
    date->setObjectName(QStringLiteral("OptOrder1"));
    date->setChecked(true);
    Common::SetOrderOptions(f.form.get());
    QCOMPARE(type->toolTip(), QStringLiteral("Select to sort grid by Type"));
    QCOMPARE(date->toolTip(), QStringLiteral("Double Click to reverse order by Date"));
}

void TestGridLayout::fitColumns()
{
    // The last column's heading needs more than the room left: it gets that width first, and
    // the refit scales every column back into the grid.
    GridForm f(4, 3);
    f.grid->setTextMatrix(0, 2, QStringLiteral("A rather long heading for the memo column"));
    f.grid->setColWidth(0, 3000);
    f.grid->setColWidth(1, 3000);
    f.grid->setColWidth(2, 600);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    FuncMode = Mode::PFMult;
    Common::FitGridColumns(f.form.get());
    // FitGridColumns saves shares itself. No test step called SaveColProportions for this grid.
    QVERIFY(f.grid->ColWidPct());
    QVERIFY(f.grid->ColWidth(2) > 600);
    QVERIFY(f.grid->ColWidth(0) < 3000);
    int sum = 0;
    for (int c = 0; c < 3; ++c)
        sum += f.grid->ColWidth(c);
    // The columns start at 3000 + 3000 + 600 = 6600 twips in a grid of 580 pixels, 8700 twips. The
    // heading widens the last one past the free 2100, so the first must give way and the sum must
    // still fit.
    QVERIFY2(sum <= f.grid->Width(), qPrintable(QString::number(sum)));

    // The single-portfolio grid with a scroll bar is left alone.
    FuncMode = Mode::PFSingle;
    f.grid->setScrollBars(Grid::ScrollVertical);
    const int before = f.grid->ColWidth(2);
    Common::FitGridColumns(f.form.get());
    QCOMPARE(f.grid->ColWidth(2), before);
}

VARNOLT_WINDOW_TEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
