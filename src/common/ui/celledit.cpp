// The cell editor laid over a grid, arrow-key scrolling while editing, and the order-option tips.
#include "app/state.h"
#include "common/gridfit.h"
#include "common/notify.h"
#include "common/typedinput.h"
#include "common/ui/formtwips.h"
#include "common/ui/gridlayout.h"
#include "platform/ui/grid.h"
#include "platform/ui/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QRegion>
#include <QRegularExpression>
#include <map>

namespace Common {

// Lays a line edit over the grid's current cell and looks after it while the user scrolls, clicks
// or presses the arrow keys. PlaceCellEditor loads the cell's text and look into the editor with
// InSetup raised, then shows and focuses it. KeepEditorOnCell later realigns it and masks the part
// outside the grid's viewport; ShowEditorCell takes that mask as the sign that the cell must be
// scrolled back into view. GridKeyNav shifts the top row at the edges of the visible rows. The
// remaining routines refuse one column on certain records and refresh the tips of the order
// options.
void PlaceCellEditor(QWidget *form, Grid *grid, QLineEdit *text1)
{
    if (!form || !grid || !text1)
        return;
    if (FuncMode == Mode::PFSingle)
        grid->setAllowUserResizing(1);
    QString text = text1->text();
    StripChar(text, QLatin1Char('\r'));
    StripChar(text, QLatin1Char('\n'));
    text1->setText(text);
    // Without a current cell there is nothing to edit; InSetup is not left raised.
    if (grid->currentRow() < 0 || grid->currentColumn() < 0)
        return;
    InSetup = true;
    static const Qt::Alignment alignments[] = {Qt::AlignLeft | Qt::AlignVCenter,
                                               Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter};
    // The alignment doubles as an index into the table above, so it must be 0 (left), 1 (right) or
    // 2 (centred).
    const int alignment = editorAlignment(grid->ColAlignment(grid->Col()));
    text1->setAlignment(alignments[alignment]);
    // Set before the text is loaded, because a QLineEdit cuts text to its current limit.
    text1->setMaxLength(32767);
    QFont f = text1->font();
    f.setFamily(grid->FontName());
    f.setPointSizeF(grid->FontSize());
    text1->setFont(f);
    text1->setText(grid->Text());
    text1->setCursorPosition(qMin(1, int(text1->text().size())));
    // Left-aligned text keeps its words apart, so "AB", Tab, "CD" becomes "AB CD"; in the other
    // alignments the character is dropped, so "12", Tab, "3" becomes "123".
    text1->setText(alignment == 0 ? BlankCtrlChars(text1->text()) : StripCtrlChars(text1->text()));
    InSetup = false;
    setCtlGeometry(text1, grid->Left() + grid->CellLeft(), grid->Top() + grid->CellTop(),
                   grid->CellWidth(), grid->CellHeight());
    // A mask left by KeepEditorOnCell for an earlier cell would otherwise hide part of this one.
    text1->clearMask();
    text1->show();
    text1->raise();
    // The height of row 1 stands for that of all rows here.
    if (rowsFitting(grid->Height() + 2 * Screen::TppX(), grid->RowHeight(1)) < grid->Rows())
        if (auto *scroll = form->findChild<QAbstractButton *>(QStringLiteral("CmdScroll")))
            scroll->setEnabled(true);
    text1->setEnabled(true);
    // Even after show() the editor is not visible while a window around it is hidden; it then gets
    // neither selection nor focus.
    if (text1->isVisible()) {
        text1->selectAll();
        text1->setFocus();
    }
}

void KeepEditorOnCell(Grid *grid, QLineEdit *text1)
{
    if (!grid || !text1 || !text1->isVisible())
        return;
    setCtlGeometry(text1, grid->Left() + grid->CellLeft(), grid->Top() + grid->CellTop(),
                   grid->CellWidth(), grid->CellHeight());
    const QRect cell = text1->geometry();
    // Both rectangles must be in the coordinates of the editor's parent to be compared, so that
    // parent has to be an ancestor of the grid's viewport.
    const QRect rows(grid->viewport()->mapTo(text1->parentWidget(), QPoint(0, 0)),
                     grid->viewport()->size());
    if (rows.contains(cell)) {
        text1->clearMask();
        return;
    }
    // A mask counts from the editor's own corner. A cell 20 pixels high at y 90, with the viewport
    // ending at y 100, leaves a strip of 10 pixels, moved to start at 0.
    const QRect seen = rows.intersected(cell).translated(-cell.topLeft());
    // An empty mask would show the whole box: one outside the box shows none of it.
    text1->setMask(seen.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(seen));
}

// Scrolls only when the mask shows that the cell is cut off or out of sight. The editor itself is
// not moved here; that takes a call of KeepEditorOnCell.
void ShowEditorCell(Grid *grid, QLineEdit *text1)
{
    if (grid && text1 && text1->isVisible() && !text1->mask().isEmpty())
        grid->scrollTo(grid->currentIndex());
}

namespace {
// Makes the first mouse press after the editor gains focus select its whole text; a key pressed
// before it cancels this, so later clicks place the cursor as usual.
class FirstClickSelects : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *editor = qobject_cast<QLineEdit *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            m_fresh = true;
            break;
        case QEvent::KeyPress:
            m_fresh = false;
            break;
        case QEvent::MouseButtonPress:
            if (m_fresh && editor) {
                editor->setFocus(Qt::MouseFocusReason);
                // Lowered after setFocus, since a FocusIn caused by that call passes through this
                // filter and raises it again.
                m_fresh = false;
                editor->selectAll();
                // The press ends here; passed on, it would place the cursor and drop the
                // selection.
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_fresh = false;
};
} // namespace

void selectAllOnFirstClick(QLineEdit *text1)
{
    // The editor owns the filter and deletes it with itself. Each call installs another one, so
    // call it once per editor.
    text1->installEventFilter(new FirstClickSelects(text1));
}

// True means the key was Up or Down, with step as -1 or 1 for the caller to move by; the current
// row is not changed here. The grid parameter is ignored in favour of the form's Grid1.
bool GridKeyNav(QWidget *form, Grid *, int &step, int keyCode)
{
    step = 1;
    if (keyCode != Qt::Key_Up && keyCode != Qt::Key_Down)
        return false;
    Grid *grid = form ? form->findChild<Grid *>(QStringLiteral("Grid1")) : nullptr;
    if (!grid)
        return true;
    // Rows that scroll: with 11 fitting and 1 fixed, vis is 10. With top row 5, Down on row 14 (5
    // + 10 - 1) moves the top row to 6.
    const int vis =
        rowsFitting(grid->Height() - 2 * Screen::TppX(), grid->RowHeight(1)) - grid->FixedRows();
    if (keyCode == Qt::Key_Up)
        step = -1;
    const int row = grid->Row();
    const int top = grid->TopRow();
    const bool downAtBottom =
        keyCode == Qt::Key_Down && row + 1 < grid->Rows() && top + vis - 1 == row;
    const bool upAtTop = keyCode == Qt::Key_Up && top > grid->FixedRows() && top == row;
    if (downAtBottom || upAtTop) {
        // The grid ends without scroll bars, whatever it showed before.
        grid->setScrollBars(Grid::ScrollVertical);
        grid->setTopRow(top + step);
        grid->setScrollBars(Grid::ScrollNone);
    }
    return true;
}

// True means the entry was refused, with the message shown and the editor hidden; false lets
// editing go on, also when no window or grid is found.
bool ColAppliesToType(int row, int, const QString &heading)
{
    if (heading != QLatin1String("Unrealized Tax"))
        return false;
    QWidget *portf = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("Portf"))
            portf = window;
    Grid *grid = portf ? portf->findChild<Grid *>(QStringLiteral("Grid1")) : nullptr;
    // Cells are counted row by row, so row * Cols() is the row's first cell: row 3 of 8 columns
    // gives 24. A "B" at its start marks the records that may be edited.
    if (!grid || grid->TextArray(row * grid->Cols()).startsWith(QLatin1Char('B')))
        return false;
    showMessage(QStringLiteral("Unrealized Tax field applies to only Balance Records"),
                MsgIcon::Exclamation);
    if (auto *undo = portf->findChild<QWidget *>(QStringLiteral("CmdUnDo")))
        undo->setEnabled(false);
    if (auto *editor = portf->findChild<QWidget *>(QStringLiteral("Text1")))
        editor->hide();
    return true;
}

// Each tip depends on whether its button is checked, so this has to run again after the choice
// changes.
void SetOrderOptions(QWidget *form)
{
    if (!form)
        return;
    static const QRegularExpression name(QStringLiteral("^OptOrder(\\d+)$"));
    std::map<int, QAbstractButton *> buttons;
    for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
        const QRegularExpressionMatch m = name.match(button->objectName());
        if (m.hasMatch())
            buttons[m.captured(1).toInt()] = button;
    }
    for (const auto &[index, button] : buttons)
        button->setToolTip(orderOptionTip(button->text(), button->isChecked()));
}

} // namespace Common
