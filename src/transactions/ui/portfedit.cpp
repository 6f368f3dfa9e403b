// Cell editing of the single-portfolio transaction window: the grid click, the cell editor's
// events, the commit of a cell, the row mark, Undo and the linked-record box. The cell rules
// themselves (filters, checks, texts) are in cellcommit.h.
#include "transactions/ui/portf.h"

#include "app/state.h"
#include "common/assetsum.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "common/ui/formtwips.h"
#include "common/ui/gridlayout.h"
#include "common/ui/keyfilter.h"
#include "db/recordhelpers.h"
#include "platform/busy.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/ui/screen.h"
#include "transactions/cellcommit.h"
#include "transactions/cellformat.h"
#include "transactions/ui/typeoptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

using TransactionsUi::Blue;
using TransactionsUi::Red;
using TransactionsUi::setTextColor;

// Red for a Withdrawal row, blue for a Deposit row, else nothing.
std::optional<QRgb> typeNameColor(const QString &typeName)
{
    if (typeName == u"Withdrawal")
        return Red;
    if (typeName == u"Deposit")
        return Blue;
    return std::nullopt;
}

void refuse(const QString &text)
{
    Messages::show(text, Messages::OkOnly, Messages::Exclamation);
}

} // namespace

void Portf::installEditing()
{
    Common::installKeyFilter(Text1, [this] {
        const int cols = Grid1->Cols();
        const int row = Grid1->Row();
        bool feeOrTax = false;
        if (row == 1) {
            const QString name = Grid1->TextMatrix(1, 0);
            feeOrTax = name == u"Fee" || name == u"Tax";
        } else if (row >= 2 && size_t(row) - 2 < m_rows.size()) {
            const QString &type = m_rows[size_t(row) - 2].type;
            feeOrTax = type == u"F" || type == u"T";
        }
        return Transactions::editorKeyMode(Grid1->Col(), cols, feeOrTax);
    });
    // Installed after the key filter, so that Up, Down and Enter reach the editing first.
    Text1->installEventFilter(this);
    Common::selectAllOnFirstClick(Text1);
    Grid1->installEventFilter(this);
    Grid1->viewport()->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, EventGuard::guarded([this] { editorChanged(); }));
    connect(CmdOK, &QPushButton::clicked, this, [this] { handle([this] { CmdOK_Click(); }); });
    connect(CmdUnDo, &QPushButton::clicked, this, [this] { handle([this] { CmdUnDo_Click(); }); });
    connect(CmdDelete, &QPushButton::clicked, this,
            [this] { handle([this] { CmdDelete_Click(); }); });
    connect(Grid1, &QTableWidget::cellClicked, this, [this] { handle([this] { Grid1_Click(); }); });
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionPressed, this, [this] {
        handle([this] {
            Grid1_MouseDown(true);
            Grid1_Click();
        });
    });
}

bool Portf::editorEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == Text1) {
        if (type == QEvent::FocusIn) {
            handle([this] { editorGotFocus(); });
        } else if (type == QEvent::FocusOut) {
            // A click elsewhere writes what was typed into its cell. A message box over the
            // window or the editor's own menu is no leaving.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                handle([this] {
                    leaveCell();
                    Text1->hide();
                });
        } else if (type == QEvent::KeyPress) {
            // A key typed after a scroll took the cell out of sight brings it back.
            Common::ShowEditorCell(Grid1, Text1);
            const int key = static_cast<QKeyEvent *>(event)->key();
            bool used = false;
            handle([&] { used = editorKeyDown(key); });
            return used;
        }
        return false;
    }
    if (watched == Grid1->viewport() && type == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const int bodyRow = Grid1->rowAt(int(press->position().y()));
        const int pressedRow = bodyRow < 0 ? -1 : bodyRow + Grid1->FixedRows();
        const bool shift = press->modifiers().testFlag(Qt::ShiftModifier);
        // What the editor holds goes into its cell before the current cell moves, also when the
        // editor had lost the keyboard to another window; a refused text keeps the press.
        bool left = true;
        handle([&] { left = leaveCell(); });
        if (!left)
            return true;
        handle([&] { Grid1_MouseDown(false, shift, pressedRow); });
        if (!BlockArmed)
            return false;
        // The Shift+click deletes the block; the current row stays the block's first row.
        handle([this] {
            if (SavedTopRow >= 1 && SavedTopRow < Grid1->Rows())
                Grid1->setTopRow(SavedTopRow);
            const int r = Grid1->Row();
            BlockTop = r >= 2 ? r : 0;
            DeleteBlock();
        });
        return true;
    }
    if (watched == Grid1 && type == QEvent::FocusIn && EditorOnGridFocus) {
        handle([this] {
            Common::PlaceCellEditor(this, Grid1, Text1);
            EditorOnGridFocus = false;
            // The record left was settled before the move: the row the editor is on is the one
            // whose commits the next row change settles.
            EditRow = Grid1->Row();
            EditCol = Grid1->Col();
            Text1->selectAll();
        });
        return false;
    }
    if (watched == Grid1 && type == QEvent::KeyPress) {
        bool used = false;
        handle([&] { used = gridKeyLeaves(static_cast<QKeyEvent *>(event)); });
        if (used)
            return true;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (BlockTop == 0)
            return false;
        BlockArmed = false;
        if (key == Qt::Key_Shift) {
            armBlock(Grid1->Row());
            return false;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            handle([this] { Grid1_Click(); });
            return true;
        }
        return false;
    }
    for (int i = 0; i < int(OptType.size()); ++i) {
        if (watched != OptType[size_t(i)])
            continue;
        if (type == QEvent::MouseButtonDblClick) {
            handle([this, i] { OptType_DblClick(i); });
            return true;
        }
        // The option an arrow moves to is only selected; Enter starts its entry.
        return TransactionsUi::typeOptionKey(
            OptType, i, event, [this, i] { handle([this, i] { OptType_Click(i); }); });
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The grid click

void Portf::Grid1_MouseDown(bool onHeading, bool shift, int pressedRow)
{
    BlockArmed = false;
    HeadingClick = onHeading;
    SavedTopRow = Grid1->TopRow();
    if (!Grid1->TextMatrix(1, 0).isEmpty() && Grid1->Row() >= 2) {
        for (int c = 0; c < Grid1->Cols(); ++c)
            Grid1->setTextMatrix(1, c, QString());
        Text1->hide();
    }
    // Shift is read at the press itself, so a Shift+click always arms the block.
    if (shift && !onHeading && BlockTop != 0 && pressedRow >= 0)
        armBlock(pressedRow);
}

void Portf::armBlock(int endRow)
{
    m_selectionNever = false;
    BlockArmed = true;
    // The open record stays open: the block delete settles it (DeleteBlock).
    BlockEnd = endRow;
}

void Portf::saveCheck()
{
    const int r = Grid1->Row();
    for (int c : {0, 1, 2})
        if (Grid1->TextMatrix(r, c).trimmed().isEmpty())
            CmdOK->setEnabled(false);
}

void Portf::Grid1_Click()
{
    if (HeadingClick) {
        HeadingClick = false;
        return;
    }
    if (ChkDif->isChecked() && Grid1->Col() == 3) {
        // A Bal Net Change cell opens no editor; the current cell going there from the open
        // record's row settles the record first.
        const int to = Grid1->Row();
        if (RecChanged && leaveOpenRecord(to)) {
            Grid1->setRow(to);
            Grid1->setCol(3);
        }
        return;
    }
    const int rows = Grid1->Rows();
    if (SavedTopRow >= 1 && SavedTopRow < rows)
        Grid1->setTopRow(SavedTopRow);
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    const int cols = Grid1->Cols();
    const int taxCol = cols - 2;
    Text1->setToolTip(
        Transactions::editorTip(c == 1 && !Grid1->TextMatrix(r, c).trimmed().isEmpty(), false));
    BlockTop = 0;
    if (r >= 2) {
        BlockTop = r;
        ChkFee->hide();
    }
    if (r != EditRow && EditRow != 0 && RecChanged) {
        // The record left has committed cells: it is settled before another row opens.
        if (!leaveOpenRecord(r))
            return;
        EditRow = r;
        EditCol = c;
        Grid1->setRow(r);
        Grid1->setCol(c);
        Grid1_Click();
        return;
    }
    if (!GridLoaded) {
        SelPfFromList();
        if (isVisible()) {
            Grid1->setRow(1);
            Grid1->setCol(c);
        }
        return;
    }
    if (r == 1 && Grid1->TextMatrix(1, 0).isEmpty()) {
        OptType_Click(GetTypInd());
        return;
    }
    if (r >= 2 && r > LastDataRow)
        return;
    CmdDelete->setEnabled(r >= 2);
    if (r == 1)
        saveCheck();
    CmdUnDo->setEnabled(true);
    if (r == 1 && c == 0) {
        Text1->hide();
        if (FrmType->isEnabled())
            OptType[size_t(GetTypInd())]->setFocus();
        return;
    }
    CmdScroll->setEnabled(Grid1->ScrollBars() == Grid::ScrollNone);
    bool toEditor = false;
    if (r == 1) {
        if (Grid1->TextMatrix(1, 0).trimmed().isEmpty())
            OptType_Click(GetTypInd());
        // A cell the record type takes opens where it was clicked, the Memo too before a date
        // is typed (the end of the record asks for the date); a cell it does not take opens the
        // date while there is none. The editor never lands on a cell the user is not looking at.
        const bool takes = c != taxCol || Grid1->TextMatrix(1, 0) == u"Balance";
        if (Grid1->TextMatrix(1, 1).trimmed().isEmpty() && !takes) {
            Grid1->setCol(1);
            toEditor = true;
        }
    }
    if (!toEditor) {
        if (r >= 2 && c == 0) {
            const QString type = Grid1->TextMatrix(r, 0);
            if (type.startsWith(u'D') || type.startsWith(u'W')) {
                const bool toWithdrawal = type.startsWith(u'D');
                HighLt(QStringLiteral("ON"), r, r);
                const QString question = toWithdrawal
                                             ? QStringLiteral("Change Record Type to 'Withdrawal'?")
                                             : QStringLiteral("Change Record Type to 'Deposit'?");
                if (Messages::show(question, Messages::YesNo, Messages::Question,
                                   Messages::DefaultSecond) == Messages::Yes) {
                    changeRecordType(r, toWithdrawal ? QStringLiteral("Withdrawal")
                                                     : QStringLiteral("Deposit"));
                    return;
                }
                HighLt(QStringLiteral("OFF"), r, r);
                Grid1->setCol(1);
                return;
            }
            Grid1->setCol(1);
            Grid1_Click();
            return;
        }
        Grid1->setCol(c);
        if (c == 2)
            Text1->setToolTip(Text1->toolTip() + Transactions::NegativeTip);
        if (c == taxCol && Grid1->TextMatrix(r, 0) != u"Balance") {
            saveCheck();
            return;
        }
    }
    // The editor over the current cell.
    if (BlockArmed)
        return;
    letEventsRun();
    if (Grid1->Row() < Grid1->TopRow() && Grid1->Row() >= Grid1->FixedRows() + 1) {
        Text1->hide();
        return;
    }
    Common::FitGridColumns(this);
    Common::PlaceCellEditor(this, Grid1, Text1);
    if (Unloading)
        return;
    if (Common::ctlTop(Text1) < Grid1->Top() + Grid1->RowHeight(0)) {
        Text1->hide();
        return;
    }
    EditRow = Grid1->Row();
    EditCol = Grid1->Col();
    if (EditCol == 2)
        if (const auto color = typeNameColor(Grid1->TextMatrix(EditRow, 0)))
            setTextColor(Text1, *color);
    Text1->setEnabled(true);
    Text1->setFocus();
    if (RecChanged)
        CmdOK->setEnabled(true);
    if (EditRow == 1)
        saveCheck();
    Text1->selectAll();
}

// ---------------------------------------------------------------------------------------------
// The cell editor

void Portf::editorGotFocus()
{
    if (Grid1->Row() >= 2)
        m_helpContext = HelpEditRecord;
    setTextColor(Text1, 0);
    if (Grid1->Col() == 2) {
        if (!Text1->toolTip().endsWith(Transactions::NegativeTip))
            Text1->setToolTip(Text1->toolTip() + Transactions::NegativeTip);
        if (const auto color = typeNameColor(Grid1->TextMatrix(Grid1->Row(), 0)))
            setTextColor(Text1, *color);
    }
}

void Portf::editorChanged()
{
    if (InSetup || FuncMode != Mode::PFSingle)
        return;
    const int c = Grid1->Col();
    if (c == 2 || c == Grid1->Cols() - 2) {
        QString text = Text1->text();
        if (Transactions::limitDecimals(text, DecSep)) {
            Text1->setText(text);
            Text1->setModified(true);
            Text1->setCursorPosition(int(text.size()));
        }
    }
    if (Text1->isModified())
        saveCheckTyped();
}

// Save as typing leaves it: usable as soon as the record's type, date and amount are all given,
// the editor's text standing for the cell it is on (Save commits that text first). A record
// whose cells are all committed keeps Save while its editor is blank: leaving the cell gives the
// text back.
void Portf::saveCheckTyped()
{
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    if (r < 1 || !Text1->isVisible())
        return;
    bool typedComplete = true;
    bool cellsComplete = true;
    for (int col : {0, 1, 2}) {
        const bool cell = !Grid1->TextMatrix(r, col).trimmed().isEmpty();
        cellsComplete = cellsComplete && cell;
        typedComplete = typedComplete && (col == c ? !Text1->text().trimmed().isEmpty() : cell);
    }
    CmdOK->setEnabled(typedComplete || (RecChanged && cellsComplete));
}

bool Portf::editorKeyDown(int key)
{
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    // Tab commits and moves on as Enter does, but never empties a cell (an erased text comes
    // back); Shift+Tab writes the cell and moves back.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        const QString cell = Grid1->TextMatrix(r, c);
        if (key == Qt::Key_Tab && Transactions::erasedCell(cell, Text1->text()))
            Text1->setText(cell);
        DataEntry(key);
        return true;
    }
    if (key == Qt::Key_Backtab) {
        editorBack();
        return true;
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (c == 1 && !Text1->text().trimmed().isEmpty()) {
        const std::optional<int> day = Common::parseRegionalDate(Text1->text());
        if (!day) {
            // A text that is no date cannot be stepped; it stays for the user to mend.
            refuse(QStringLiteral("Invalid Date Entry"));
            return true;
        }
        Text1->setText(Common::formatDay(*day + (key == Qt::Key_Up ? 1 : -1), DateFmt));
        // A stepped date counts as typed: leaving the cell writes it.
        Text1->setModified(true);
        return true;
    }
    if (!leaveCell())
        return true;
    int step = 1;
    Common::GridKeyNav(this, Grid1, step, key);
    if ((step < 0 && r <= 1) || (step > 0 && r >= Grid1->Rows() - 1))
        return true;
    const bool asks = recordLeftAsks();
    if (acceptRecordLeft() != LeftRecord::Goes)
        return true;
    if (asks) {
        // Cancel on a stored row: the record shows as it was, and the editor is back in the
        // cell the user left, not on the type cell the question's marking made current.
        Grid1->setRow(r);
        Grid1->setCol(c);
        Grid1_Click();
        return true;
    }
    Grid1->setRow(r + step);
    if (!Common::ColAppliesToType(r + step, c, Grid1->TextMatrix(0, c)))
        EditorOnGridFocus = true;
    Grid1->setFocus();
    return true;
}

// The editor left any way but Enter: a changed text is written into its cell as Enter writes
// it, without moving on or asking; a blank or unchanged one is not, and the editor shows the
// cell's text again. Only what the user typed counts: a text the window puts into the editor
// leaves it unmodified, so nothing is written into a cell the grid moved to afterwards. False
// when the text was refused.
bool Portf::leaveCell()
{
    if (m_leaving || !Text1->isVisible() || !Text1->isModified())
        return true;
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    if (r < 1 || c < 1)
        return true;
    m_leaving = true;
    const auto left = qScopeGuard([this] { m_leaving = false; });
    const QString cell = Grid1->TextMatrix(r, c);
    if (!Transactions::commitsOnLeaving(cell, Text1->text())) {
        Text1->setText(cell);
        return true;
    }
    if (!DataEntry(0, false))
        return false;
    Text1->setText(Grid1->TextMatrix(r, c));
    return true;
}

// Shift+Tab: the cell written, then the editor on the cell before it in the row.
void Portf::editorBack()
{
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    if (!leaveCell())
        return;
    Grid1->setCol(
        Transactions::previousEditColumn(c, Grid1->Cols(), Grid1->TextMatrix(r, 0) == u"Balance"));
    Grid1_Click();
}

// Before the editor leaves row EditRow whose record has committed cells not saved: "Accept this
// Record?". OK saves the record, and the move that asked ends there (Saved). Cancel on a stored
// row shows its record again and the move goes on (Goes). Cancel on the entry row is "do not
// leave": its typed cells stay, still to be saved, and the editor is back in the cell left
// (Stays), whatever way out asked (another row, Up or Down, closing the window).
bool Portf::recordLeftAsks() const
{
    if (!RecChanged || EditRow < 1 || EditRow >= Grid1->Rows())
        return false;
    if (EditRow >= 2)
        return true;
    // The entry row's type is a choice, not typed: a row holding nothing else asks nothing.
    for (int c = 1; c < Grid1->Cols(); ++c)
        if (!Grid1->TextMatrix(1, c).trimmed().isEmpty())
            return true;
    return false;
}

Portf::LeftRecord Portf::acceptRecordLeft()
{
    if (!recordLeftAsks()) {
        // Nothing typed is open (or its row went with a reload): nothing to settle later either.
        RecChanged = false;
        return LeftRecord::Goes;
    }
    const int left = EditRow;
    Grid1->setRow(left);
    if (left >= 2)
        HighLt(QStringLiteral("ON"), left, left);
    if (Messages::show(QStringLiteral("Accept this Record?"), Messages::OkCancel) == Messages::Ok) {
        CmdOK_Click();
        return LeftRecord::Saved;
    }
    if (left == 1) {
        backToEntryRow(EditCol);
        return LeftRecord::Stays;
    }
    CmdUnDo_Click();
    RecChanged = false;
    return LeftRecord::Goes;
}

bool Portf::openRecordLetGo()
{
    if (!leaveCell())
        return false;
    const LeftRecord left = acceptRecordLeft();
    return left == LeftRecord::Goes ||
           (left == LeftRecord::Saved && m_saveOutcome == SaveOutcome::Stored);
}

bool Portf::leaveOpenRecord(int to)
{
    if (to == EditRow)
        return true;
    if (recordLeftAsks()) {
        // The record asked about in sight.
        const int rows = Grid1->Rows();
        Grid1->setRow(EditRow);
        const int tppY = Screen::TppY();
        const int page = int(std::lround(double(Grid1->Height() - 2 * tppY) /
                                         double(tppY + Grid1->RowHeight(1)))) -
                         1;
        if (page < rows && page < std::abs(to - EditRow))
            Grid1->setTopRow(EditRow < rows - page ? EditRow : rows - page);
    }
    return acceptRecordLeft() == LeftRecord::Goes;
}

// A key in the grid itself (the editor closed: after a click on a Bal Net Change cell) moves the
// current cell as the grid's keys move it; a move off the open record's row settles the record
// first. True when the key was used here.
bool Portf::gridKeyLeaves(QKeyEvent *event)
{
    static constexpr std::array moving{Qt::Key_Up,   Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                       Qt::Key_Home, Qt::Key_End,  Qt::Key_Tab,    Qt::Key_Backtab};
    if (!recordLeftAsks() || Grid1->Row() != EditRow ||
        std::find(moving.begin(), moving.end(), event->key()) == moving.end())
        return false;
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    // The grid's own move, without this filter, shows where the key goes.
    static_cast<QObject *>(Grid1)->event(event);
    const int to = Grid1->Row();
    const int toCol = Grid1->Col();
    if (to == r)
        return true;
    Grid1->setRow(r);
    Grid1->setCol(c);
    if (leaveOpenRecord(to)) {
        Grid1->setRow(to);
        Grid1->setCol(toCol);
    }
    return true;
}

// Undo and Save work on the record whose cells were committed and not saved, not on the row the
// grid's current cell is on: an arrow key in the grid or a click on a Bal Net Change cell moves
// the current cell without the grid click and asks nothing. Undo on that other row left the typed
// record (its date, amount, tax and memo) in the entry row to come back in the next new record,
// and Save stored the other row as shown while the typed record stayed unsaved.
void Portf::toOpenRecord()
{
    if (recordLeftAsks())
        Grid1->setRow(EditRow);
}

// The editor back on the entry row's cell col, the row in sight, with the keyboard.
void Portf::backToEntryRow(int col)
{
    Grid1->setTopRow(1);
    SavedTopRow = 1;
    Grid1->setRow(1);
    Grid1->setCol(col >= 1 ? col : 1);
    Grid1_Click();
}

// ---------------------------------------------------------------------------------------------
// The commit

void Portf::setRowCell(int row, int col, const QString &text)
{
    Grid1->setTextMatrix(row, col, text);
    // A committed amount wider than its column widens it, as a loaded one does.
    if (col >= 2 && col < Grid1->Cols() - 1 && !text.trimmed().isEmpty()) {
        QList<int> needed(Grid1->Cols() - 3, 0);
        needed[col - 2] = sampleWidth(text + QStringLiteral("W"), Grid1);
        widenAmountColumns(needed);
    }
    // A stored row's cell keeps its type colour once it holds its own text.
    if (row >= 2) {
        const int color = cellColor(row, col);
        if (color >= 0)
            Grid1->setCellForeColor(row, col, QRgb(color));
    }
}

bool Portf::commitFailed(int row, int col, bool reopen)
{
    if (col == 1) {
        refuse(QStringLiteral("Invalid Date Entry"));
        Text1->setText(Grid1->TextMatrix(row, col));
        if (reopen)
            Grid1_Click();
    } else {
        refuse(QStringLiteral("Invalid Entry"));
    }
    return false;
}

bool Portf::DataEntry(int KeyCode, bool moveOn)
{
    Q_UNUSED(KeyCode)
    RecChanged = true;
    CommitCol = Grid1->Col();
    letEventsRun();
    QString text = Common::StripCtrlChars(Text1->text());
    EditCol = Grid1->Col();
    const int r = Grid1->Row();
    const int c = EditCol;
    const int cols = Grid1->Cols();
    const int taxCol = cols - 2;
    const int memoCol = cols - 1;
    try {
        if (c == 2 || c == taxCol) {
            // A group separator that groups no digits ("2,5") leaves no amount the user meant:
            // told, rather than the edit dropped without a word or read as another number.
            if (!Common::ungroupedNumber(text)) {
                refuse(QStringLiteral("Invalid Entry"));
                return false;
            }
            if (c == taxCol && Common::ParseAmount(text).isZero())
                text = QStringLiteral("0");
            if (!text.trimmed().isEmpty() && !Transactions::isNumberText(text))
                text = Grid1->TextMatrix(r, c);
        } else if (c == 1 && Common::parseRegionalDate(text)) {
            text = Common::CompleteDate(text);
        }
        CurTranType = Grid1->TextMatrix(r, 0).left(1);
        if (c == 2) {
            SetChkFee(text);
            if (text.trimmed().isEmpty()) {
                CmdOK->setEnabled(false);
                return false;
            }
            const Transactions::AmountCommit amount =
                Transactions::commitAmount(text, CurTranType.isEmpty() ? QChar() : CurTranType[0]);
            EntryAmt = amount.value;
            Text1->setText(amount.editorText);
            if (amount.outcome == Transactions::AmountCommit::Invalid) {
                refuse(QStringLiteral("Invalid Entry"));
                return false;
            }
            if (amount.tooLarge)
                Messages::show(Transactions::MaxAmountMessage, Messages::OkOnly,
                               Messages::Information);
            if (amount.stops)
                return false;
            if (amount.outcome == Transactions::AmountCommit::Refused) {
                Text1->hide();
                refuse(QStringLiteral("Positive Amount Required"));
                return false;
            }
            SetChkFee(amount.editorText);
            setRowCell(r, c, amount.cellText);
            if (const auto color = typeNameColor(Grid1->TextMatrix(r, 0)))
                Grid1->setCellForeColor(r, c, *color);
        } else if (c == 1) {
            const std::optional<int> day = Common::parseRegionalDate(text);
            if (!day) {
                refuse(QStringLiteral("Invalid Date Entry"));
                Text1->setText(Grid1->TextMatrix(r, c));
                if (moveOn)
                    Grid1_Click();
                return false;
            }
            setRowCell(r, c, Common::formatDay(*day, DateFmt));
        } else if (c == taxCol) {
            const std::optional<QString> tax = Transactions::taxCellText(text);
            if (!tax) {
                refuse(QStringLiteral("Invalid Entry"));
                return false;
            }
            setRowCell(r, c, *tax);
        }
    } catch (const std::exception &) {
        return commitFailed(r, c, moveOn);
    }

    if (!moveOn) {
        if (c == memoCol)
            setRowCell(r, memoCol, text);
        return true;
    }
    if (CommitCol != memoCol) {
        Grid1->setCol(Transactions::nextEditColumn(c, cols, Grid1->TextMatrix(r, 0) == u"Balance"));
        Grid1_Click();
        return true;
    }

    // The end of the record. The memo is kept also when the date is still to come.
    setRowCell(r, memoCol, text);
    if (Grid1->TextMatrix(r, 1).trimmed().isEmpty()) {
        refuse(QStringLiteral("Date Entry is required"));
        Grid1->setCol(1);
        Grid1_Click();
        return false;
    }
    HighLt(QStringLiteral("ON"), r, r);
    if (Messages::show(QStringLiteral("Accept this Record?"), Messages::OkCancel) == Messages::Ok) {
        AddNewRec();
        // A record the save did not store stays open, the editor where the save left it.
        if (m_saveOutcome != SaveOutcome::Stored)
            return true;
        if (ChkDif->isChecked()) {
            if (r >= 2)
                GridLoad();
        } else {
            Text1->setEnabled(false);
            CmdOK->setEnabled(false);
            CmdDelete->setEnabled(false);
            CmdUnDo->setEnabled(false);
        }
        if (r == 1)
            OptTypeSetFocus();
        return true;
    }
    Grid1->setCol(CommitCol);
    // The entry row's record is still to be saved: leaving it asks again.
    RecChanged = r == 1;
    if (r >= 2)
        showStoredRow(r, true);
    HighLt(QStringLiteral("OFF"), r, r);
    Grid1->setRow(r);
    Grid1->setCol(CommitCol);
    Grid1_Click();
    return true;
}

// The stored record of a row written back into its cells: after Cancel with its type, amount
// and tax in the forms the commit's question restores; after Undo without the type.
void Portf::showStoredRow(int row, bool cancelled)
{
    const dao::Bookmark bookmark = RowBkmk(row);
    if (!bookmark.isValid())
        return;
    PfWorkRs.setBookmark(bookmark);
    const int cols = Grid1->Cols();
    if (cancelled)
        setRowCell(row, 0,
                   MODULE1::TranTypeName(PfWorkRs.field(QStringLiteral("Tran Type")).toString()));
    bool ok = false;
    const int day = PfWorkRs.field(QStringLiteral("Tran Date")).toDay(&ok);
    setRowCell(row, 1, ok ? Common::formatDay(day, DateFmt) : QString());
    const CurrencySum amount = Common::SumAssetFlds(3, PfWorkRs);
    setRowCell(row, 2,
               Transactions::formatCell(amount, cancelled ? Transactions::netChangeFormat()
                                                          : Transactions::amountFormat()));
    // A negative tax keeps its minus sign, as the grid load shows it: shown blank it would be
    // stored as 0 by a later save of the row.
    setRowCell(
        row, cols - 2,
        Transactions::formatCell(Common::SumAssetFlds(11, PfWorkRs), Transactions::taxFormat()));
    const QString memo = PfWorkRs.field(QStringLiteral("Memo")).toString();
    setRowCell(row, cols - 1, memo.trimmed().isEmpty() ? QString() : memo);
}

// ---------------------------------------------------------------------------------------------
// Mark, Undo, Save and the linked-record box

void Portf::HighLt(const QString &mode, int row1, int row2)
{
    int first = row1;
    int last = row2;
    if (first != 0 && last != 0) {
        first = std::min(row1, row2);
        last = std::max(row1, row2);
    }
    if (first == 0)
        first = 1;
    if (last == 0)
        last = first;
    Text1->hide();
    const int cols = Grid1->Cols();
    if (first >= Grid1->Rows())
        return;
    last = std::min(last, Grid1->Rows() - 1);
    const int model = Grid1->FixedRows();
    m_selectionNever = mode.compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0;
    if (!m_selectionNever) {
        Grid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
        Grid1->setRow(first);
        Grid1->setCol(0);
        Grid1->setCellForeColor(first, 0, palette().color(QPalette::HighlightedText).rgb());
        if (QTableWidgetItem *it = Grid1->existingItem(first, 0))
            it->setBackground(palette().color(QPalette::Highlight));
        Grid1->setRangeSelected(
            QTableWidgetSelectionRange(first - model, 0, last - model, cols - 1), true);
        return;
    }
    Grid1->clearSelection();
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setRow(first);
    Grid1->setCol(0);
    const QString type = Grid1->TextMatrix(first, 0);
    Grid1->setCellForeColor(first, 0, typeNameColor(type).value_or(0));
    if (QTableWidgetItem *it = Grid1->existingItem(first, 0))
        it->setBackground(QBrush());
    if (first == 1)
        OptType_DblClick(GetTypInd());
}

void Portf::CmdUnDo_Click()
{
    toOpenRecord();
    CboID->setEnabled(true);
    CmdOK->setEnabled(false);
    CmdDelete->setEnabled(false);
    Text1->hide();
    Text1->clear();
    RecChanged = false;
    const int r = Grid1->Row();
    HighLt(QStringLiteral("off"), r, r);
    if (r == 1) {
        for (int c = 0; c < Grid1->Cols(); ++c)
            Grid1->setTextMatrix(1, c, QString());
        OptTypeSetFocus();
        OptType_DblClick(GetTypInd());
        SetChkFee(QString());
        return;
    }
    if (r == 0)
        return;
    showStoredRow(r, false);
    OptTypeSetFocus();
}

void Portf::CmdOK_Click()
{
    // The editor's text first, also when the editor had lost the keyboard to another window.
    if (!leaveCell())
        return;
    toOpenRecord();
    AddNewRec();
    // A record the save did not store stays open with its cells as typed.
    if (m_saveOutcome == SaveOutcome::Stored && Grid1->Row() >= 2 && ChkDif->isChecked())
        GridLoad();
    OptTypeSetFocus();
}

void Portf::SetChkFee(const QString &amountText)
{
    if (const auto caption = Transactions::feeCaption(Grid1->TextMatrix(1, 0), amountText)) {
        ChkFee->setText(caption->caption);
        setTextColor(ChkFee, caption->color);
    }
    ChkFee->setVisible(CurTranType == u"T" || CurTranType == u"F");
}
