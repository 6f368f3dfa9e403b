// Grid layout of the transaction and report windows over the Grid control.
#include "common/ui/gridlayout.h"

#include "app/state.h"
#include "common/gridfit.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "common/ui/windowplace.h"
#include "platform/settings.h"
#include "platform/ui/grid.h"
#include "platform/ui/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

namespace Common {
namespace {

// Gives null for a null form as well as for a form without the grid, so callers need to test the
// result alone.
Grid *grid1(QWidget *form)
{
    return form ? form->findChild<Grid *>(QStringLiteral("Grid1")) : nullptr;
}

void setCmdScroll(QWidget *form, bool enabled)
{
    if (auto *button = form->findChild<QAbstractButton *>(QStringLiteral("CmdScroll")))
        button->setEnabled(enabled);
}

bool singlePortfolio()
{
    return FuncMode == Mode::PFSingle;
}

// The single-portfolio window keeps room for the heading and this many rows however few records
// the portfolio holds, so that it opens ready for typing and does not grow a row per saved record.
constexpr int MinTransactionRows = 10;

// The rows the grid keeps room for: its own, and in the single-portfolio window the minimum above
// as far as `fit` rows allow.
int roomRows(const Grid *grid, int fit)
{
    if (!singlePortfolio())
        return grid->Rows();
    // With one fixed row and 4 rows in all, a fit of 20 gives room for 11 rows and a fit of 8
    // gives 8. A grid of 30 rows keeps 30 whatever the fit.
    return qMax(grid->Rows(), qMin(fit, grid->FixedRows() + MinTransactionRows));
}

int px()
{
    return Screen::TppX();
}

int py()
{
    return Screen::TppY();
}

// The width the grid really takes for a width in twips: whole pixels.
int pixelWidth(int twips)
{
    // At 15 twips to the pixel the result is a multiple of 15. Zero stays zero, so a hidden column
    // takes no width.
    return twips <= 0 ? 0 : Screen::pixelsToTwipsX(Screen::twipsToPixelsX(twips));
}

} // namespace

// The main window's label is preferred and the form's own is the fallback. The result is null when
// neither exists.
QLabel *headingProbe(QWidget *form)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("DAZMain"))
            if (auto *label = window->findChild<QLabel *>(QStringLiteral("LblSize")))
                return label;
    return form ? form->findChild<QLabel *>(QStringLiteral("LblSize")) : nullptr;
}

// Resizes the label to its text, so the text and font to be measured must be set before the call.
int labelWidth(QLabel *label)
{
    label->adjustSize();
    return Screen::pixelsToTwipsX(label->width());
}

// GridScrollFit shares out the grid's width by what is stored here, so a routine that changes a
// column's width calls this before the next fit.
void SaveColProportions(QWidget *form)
{
    Grid *grid = grid1(form);
    if (!grid)
        return;
    QList<int> widths;
    for (int i = 0; i < grid->Cols(); ++i)
        widths.append(grid->ColWidth(i));
    grid->setColWidPct(colProportions(widths, px()));
}

void GridScrollFit(Grid *grid, bool checkRows)
{
    if (!grid)
        return;
    // Zero stands for "rows not checked" and leaves the scroll bars alone below. One pixel is
    // added to the height so that a last row short by that much still counts.
    const int fit = checkRows ? rowsFitting(grid->Height() + px(), grid->RowHeight(1)) : 0;
    const int cols = grid->Cols();
    // With a single visible column there is no width to share out; at most the scroll bar is
    // turned on.
    if (cols == 1 || (cols == 2 && grid->ColWidth(0) == 0)) {
        if (grid->Rows() > fit && fit != 0)
            grid->setScrollBars(Grid::ScrollVertical);
        return;
    }
    // Until proportions for at least two columns are saved, the widths stay as they are.
    if (!grid->ColWidPct() || grid->ColWidPct()->size() <= 1)
        return;
    const int margin = (singlePortfolio() ? 2 : 1) * px();
    const QList<double> shares = *grid->ColWidPct();
    int sb = 0;
    // Room for the bar is set aside when it is turned on here. A grid that already has both bars
    // keeps them, and nothing is taken off for them.
    if (grid->Rows() > fit && fit != 0 && grid->ScrollBars() != Grid::ScrollBoth) {
        grid->setScrollBars(Grid::ScrollVertical);
        sb = ScrollBarW;
    }
    if (cols == 1)
        return;
    QList<int> widths;
    for (int i = 0; i < cols; ++i)
        widths.append(grid->ColWidth(i));
    // Passing pixelWidth lets the fit count each column at the whole-pixel width it will really
    // take.
    const QList<int> fitted =
        scrollFitWidths(widths, shares, grid->Width(), sb, margin, pixelWidth);
    for (int i = 0; i < cols; ++i)
        grid->setColWidth(i, fitted.at(i));
}

void FitGridWidth(QWidget *form)
{
    Grid *grid = grid1(form);
    if (!grid)
        return;
    const int sbs = grid->ScrollBars();
    // With a form 9000 wide, a border of 60, the grid at 120 and 15 twips to the pixel, five
    // columns without a bar give 9000 - 360 + 75 = 8715; with a vertical bar the width is 8670.
    const int n = (sbs == Grid::ScrollVertical || sbs == Grid::ScrollBoth) ? 2 : grid->Cols();
    grid->setWidth(formWidth(form) - 2 * (BorderW + grid->Left()) + n * px());
}

// Sizes the grid first and then the form around it. InSetup is true while this happens and false
// on return, even if the caller had raised it.
void GridFrameHeights(QWidget *form, Grid *grid)
{
    if (!form || !grid)
        return;
    InSetup = true;
    const int fit =
        screenFitRows(ScreenH, formTop(form), grid->Top(), NonClientH, grid->RowHeight(1));
    // Asks whether the grid itself was hidden, which can be answered before the form is on the
    // screen.
    const bool shown = !grid->isHidden();
    // Too many rows for the screen, or a shown grid reaching past the form's bottom, leads to a
    // scroll bar and a height of whole rows.
    if (grid->Rows() > fit ||
        (shown && grid->Top() + grid->Height() + NonClientH > formHeight(form))) {
        FitGridWidth(form);
        GridScrollFit(grid, true);
        grid->setScrollBars(Grid::ScrollVertical);
        grid->setHeight(fit * grid->RowHeight(1));
        setCmdScroll(form, false);
    } else {
        grid->setScrollBars(Grid::ScrollNone);
        if (singlePortfolio())
            grid->setAllowUserResizing(1);
        // For 11 rows of 240 twips, one fixed row, grid lines and 15 twips to the pixel, the
        // height is 2640 + 30 + 30 = 2700.
        int height = roomRows(grid, fit) * grid->RowHeight(0) + 2 * py();
        if (grid->GridLines() > 0)
            height += (grid->FixedRows() + 1) * py();
        grid->setHeight(height);
    }
    setFormHeight(form, grid->Top() + grid->Height() + NonClientH);
    grid->show();
    InSetup = false;
}

// Works the other way round from GridFrameHeights: the form's size is given and the grid follows
// it, except where the form is too low for the fixed rows and one more.
void ResizeGridForm(QWidget *form)
{
    Grid *grid = grid1(form);
    if (!grid)
        return;
    const int fixed = grid->FixedRows();
    bool fitWidth = true;
    if (grid->Top() + NonClientH + (fixed + 1) * grid->RowHeight(0) > formHeight(form)) {
        InSetup = true;
        setFormHeight(form, grid->Top() + NonClientH + (fixed + 1) * grid->RowHeight(1) +
                                (fixed + 2) * py() - 60);
        InSetup = false;
    } else {
        grid->setHeight(formHeight(form) - grid->Top() - NonClientH + py());
        const int fit = rowsFitting(grid->Height() + px(), grid->RowHeight(1));
        // While the first cell is empty, the choice of scroll bars is left out and the width is
        // set by the steps at the end.
        if (!grid->TextArray(0).isEmpty()) {
            grid->setWidth(formWidth(form) - 2 * (grid->Left() + BorderW));
            if (fit >= grid->Rows()) {
                grid->setScrollBars(Grid::ScrollNone);
                if (singlePortfolio())
                    grid->setAllowUserResizing(1);
                // All rows fit, so the grid goes back to its first scrolling row; otherwise rows
                // scrolled off earlier would stay out of sight with no bar to reach them.
                grid->setTopRow(fixed);
                grid->setHeight(roomRows(grid, fit) * grid->RowHeight(1) + 15);
                GridScrollFit(grid, true);
                // The width and columns are settled in this case, so the steps at the end,
                // CmdScroll included, are skipped.
                fitWidth = false;
            } else {
                grid->setScrollBars(Grid::ScrollVertical);
            }
        }
    }
    if (!fitWidth)
        return;
    FitGridWidth(form);
    GridScrollFit(grid, true);
    setCmdScroll(form, grid->ScrollBars() != Grid::ScrollVertical);
}

// Gives the last visible column the room the others leave, or the width of its heading when that
// is larger.
void FitGridColumns(QWidget *form)
{
    Grid *grid = grid1(form);
    if (!grid)
        return;
    if (singlePortfolio() && grid->ScrollBars() != Grid::ScrollNone)
        return;
    QLabel *probe = headingProbe(form);
    int last = 0;
    // Goes from the right to the first visible column. The two extra letters in the probe text
    // give the heading some space.
    for (int i = grid->Cols() - 1; i >= 0; --i) {
        const QString heading = grid->TextArray(i);
        if (!heading.isEmpty() && probe) {
            probe->setText(heading + QStringLiteral("WW"));
            SetLblSizeFont(form, probe);
        }
        if (grid->ColWidth(i) > 0) {
            last = i;
            break;
        }
    }
    int sum = 0;
    int fixed = 0;
    for (int i = 0; i <= last; ++i) {
        if (grid->ColWidth(i) <= 0)
            continue;
        sum += grid->ColWidth(i);
        if (i == last - 1)
            fixed = sum + 3 * px();
    }
    int adj = grid->ScrollBars() != Grid::ScrollNone ? ScrollBarW : 0;
    if (singlePortfolio())
        adj += px();
    if (!probe)
        return;
    const int room = grid->Width() - fixed - adj;
    const int need = labelWidth(probe);
    if (room == need)
        return;
    // With a grid of 9000, 6000 taken by the columns before, no bar and 15 twips to the pixel, the
    // room is 2955 outside the single-portfolio window. A heading needing 3200 gets its 3200; one
    // needing 1200 gives the column 2955, unless it is already exactly two pixels wider than that.
    if (need - 2 * px() > room)
        grid->setColWidth(last, need);
    else if (grid->ColWidth(last) - 2 * px() == room)
        return;
    else
        grid->setColWidth(last, room);
    // Saved before the resize, because ResizeGridForm fits the columns by the saved proportions
    // and would otherwise work from the old ones.
    SaveColProportions(form);
    ResizeGridForm(form);
    if (singlePortfolio() && grid->Width() - adj != sum) {
        const int col = last == 4 ? 4 : 5;
        WindowPlace::saveMeasured(form->window(), QStringLiteral("PortfWidth%1").arg(col),
                                  QString::number(grid->ColWidth(col)));
    }
}

// A width of 0 is replaced by 80 characters in the caller's variable too.
void ReportGridLayout(QWidget *form, int &rptWidth)
{
    if (rptWidth == 0)
        rptWidth = 80;
    Grid *grid = grid1(form);
    if (!grid)
        return;
    QLabel *probe = form->findChild<QLabel *>(QStringLiteral("LblSize"));
    if (probe) {
        const int sb = grid->ScrollBars() == Grid::ScrollVertical ? ScrollBarW : 0;
        const bool dialogFont = grid->FontName() == dialogFontName();
        grid->setFontSize(
            reportFontGuess(grid->Width(), rptWidth, dialogFont, grid->Width() > formWidth(form)));
        SetLblSizeFont(form, grid);
        // The probe is a full line of the widest kind, so a report line of rptWidth characters
        // fits wherever the probe does.
        probe->setText(QString(rptWidth, QLatin1Char('W')));
        // When the first column is hidden, the report text is in the second.
        const int reportCol = grid->ColWidth(0) == 0 && grid->Cols() > 1 ? 1 : 0;
        grid->setColWidth(reportCol, grid->Width());
        const int room = grid->ColWidth(reportCol) - sb;
        int step = 1;
        double previous = 0;
        // Raises the size until the probe fills the room, then returns to the size before: if 8
        // and 9 fit and 10 does not, 9 is set. Where a raise leaves the size unchanged, the step
        // grows, and the search ends when it reaches 12. If the first guess is already too wide,
        // it stays.
        if (labelWidth(probe) < room) {
            for (;;) {
                previous = grid->FontSize();
                grid->setFontSize(grid->FontSize() + step);
                if (grid->FontSize() == previous && ++step >= 12)
                    break;
                SetLblSizeFont(form, grid);
                if (labelWidth(probe) >= room)
                    break;
            }
        }
        if (previous > 0)
            grid->setFontSize(previous);
        grid->setFontBold(false);
    }
    GridScrollFit(grid, true);
    // A maximized window keeps its size; otherwise the height follows the rows in the font just
    // chosen.
    if (!form->isMaximized())
        GridFrameHeights(form, grid);
    if (grid->ScrollBars() == Grid::ScrollVertical)
        grid->setWidth(grid->Width() - 30);
}

// Copies family, size and weight; other traits of the label's font stay. When the label is itself
// the control, there is nothing to copy.
void SetLblSizeFont(QWidget *form, QWidget *control)
{
    if (!form || !control)
        return;
    auto *label = form->findChild<QLabel *>(QStringLiteral("LblSize"));
    if (!label || label == control)
        return;
    QFont f = label->font();
    f.setFamily(control->font().family());
    f.setPointSizeF(control->font().pointSizeF());
    f.setBold(control->font().bold());
    label->setFont(f);
}

void SizeCtlToText(QWidget *form, const QString &text, QWidget *control)
{
    SetLblSizeFont(form, control);
    auto *label = form ? form->findChild<QLabel *>(QStringLiteral("LblSize")) : nullptr;
    if (!label || !control)
        return;
    label->setText(text);
    // Sets the width to that of the bare text, with nothing added for borders, and keeps the
    // height. The text is left in LblSize.
    control->resize(Screen::twipsToPixelsX(labelWidth(label)), control->height());
}

} // namespace Common

namespace VNCOM {

void GridFit(QWidget *form, Grid *grid)
{
    Common::GridFrameHeights(form, grid);
    if (!grid)
        return;
    // Brings the rows back to the start after the sizes are set. With a null form GridFrameHeights
    // does nothing, but this step and the showing still happen.
    grid->setTopRow(1);
    grid->show();
}

} // namespace VNCOM
