// The single-portfolio transaction window "Transactions - Add/Change/Delete": the choice of the
// portfolio (list, typed ID, typed account number), the grid of its records in type colours in
// one of four orders, with or without the Balance net change, and the layout the grid keeps.
#pragma once

#include "common/ui/formcontrols.h"
#include "common/ui/typedentries.h"
#include "platform/currency.h"
#include "platform/dao/dao.h"
#include "platform/ui/grid.h"
#include "transactions/tranrows.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class RptTitle;

class Portf : public QWidget, public TypedEntries, private GridCellSource
{
    Q_OBJECT
public:
    explicit Portf(QWidget *parent = nullptr);
    ~Portf() override;

    // Typed entries: the editor's typed text not yet in its cell, or a record with cells not
    // saved. Let go, the editor's text goes into its cell and the record is offered for saving
    // ("Accept this Record?"); false when the user keeps it (Cancel on the entry row) or it could
    // not be stored.
    bool holdsTypedEntries() const override;
    bool letEntriesGo() override;

    // The window, made on first use and kept for the run.
    static Portf *instance();
    // The opening: settings, placement, the portfolio list. False when the database holds no
    // portfolio ("Database contains no Portfolio."); the caller then closes the window.
    bool Form_Load();

    // A choice of portfolio from the list (also run by the Transactions command after showing).
    void CboID_Click();
    // Fills the list in the order of OptPf and selects the current portfolio.
    void FillPfList(QComboBox *list);
    // Takes the portfolio again from the list while the grid shows no record.
    void SelPfFromList();
    // Loads the grid for CurPfID in the order GridOrder, with the net change column as ChkDif
    // asks. A record left open is settled first ("Accept this Record?") on the grid it was typed
    // on; kept there (Cancel on the entry row, a save that did not store it), nothing is loaded
    // and the order, net change and portfolio controls show the grid as it is. False when
    // nothing was loaded (kept, or the load failed: OpCancelled is set).
    bool GridLoad();
    void GridHdg();
    void GridClear();
    void GridLoadMessage();
    // Column count, alignments and widths of the grid, the minimum width of the window.
    void GridSetup();
    // Stores the column widths and the window width (at close).
    void SaveColWid();
    // Restarts the entry row for record type Index and opens the editor on its date cell.
    void OptType_DblClick(int Index);
    // Starts an entry of record type Index: as OptType_DblClick, and the tax cell emptied, ChkFee
    // checked and captioned, help id 2102.
    void OptType_Click(int Index);

    // The grid click: settles a changed record left for another row, then opens the cell editor
    // on the current cell where the record type allows it. Re-enters itself.
    void Grid1_Click();
    // The mouse press on the grid (before the current cell moves). A press with Shift held on
    // pressedRow arms the block from the stored row last clicked to that row.
    void Grid1_MouseDown(bool onHeading, bool shift = false, int pressedRow = -1);
    // Enter in the cell editor: checks the editor's text, writes it into the cell in the
    // column's form and moves on; after the Memo asks "Accept this Record?". With moveOn false
    // (the cell left another way) it only writes the cell, the Memo too, and asks nothing.
    // False when the text was refused.
    bool DataEntry(int KeyCode, bool moveOn = true);
    // Marks rows row1..row2 ("ON") or removes the mark; removing it from the entry row restarts
    // the entry.
    void HighLt(const QString &mode, int row1, int row2);
    // Undo: the entry row emptied and restarted, a stored row shown again from its record; the
    // record with cells not saved, also when the current cell has left it.
    void CmdUnDo_Click();
    // Save: the record save (of the record with cells not saved, also when the current cell has
    // left it), then a reload where net changes are shown.
    void CmdOK_Click();
    // Caption, colour and visibility of ChkFee for the amount being entered.
    void SetChkFee(const QString &amountText);
    // Saves the current grid row: the entry row as a new record (with its linked Withdrawal or
    // Deposit), a stored row written back into its record. Editor hidden, Save off and the
    // row's mark removed; RecChanged cleared when the record was stored, kept when the save was
    // refused or failed (the record stays open).
    void AddNewRec();
    // Delete: the current row's record after "Delete this record?", a record left open on
    // another row settled first ("Accept this Record?").
    void CmdDelete_Click();
    // Deletes the current row's record after asking; true when the record stayed (No, or the
    // delete failed).
    bool DeleteRec();
    // Deletes the rows BlockTop .. BlockEnd after asking, in one transaction; a record left open
    // outside the block is settled first.
    void DeleteBlock();
    // Adds the Balance read from another product's file for the current portfolio on day.
    void addImportedBalance(int day, Currency balance);
    // What the last AddNewRec did with the row.
    enum class SaveOutcome { Stored, Refused, Failed };
    SaveOutcome lastSaveOutcome() const { return m_saveOutcome; }
    int helpContext() const { return m_helpContext; }
    int GetTypInd() const;
    int GetPfInd() const;
    void OptTypeSetFocus();

    // The grid's record rows: RowBkmk(r) is the bookmark of the record in grid row r, in the
    // window's own work recordset.
    dao::Bookmark RowBkmk(int row) const;
    dao::Recordset &workRecordset() { return PfWorkRs; }

    // Grid order code (1, -1: type; -2, 2: date).
    int GridOrder = -2;
    int EditRow = 1;
    int EditCol = 1;
    int CommitCol = 1;
    int BlockTop = 0;
    int BlockEnd = 0;
    bool BlockArmed = false;
    bool HeadingClick = false;
    bool EditorOnGridFocus = false;
    Currency EntryAmt;
    int SavedTopRow = 1;
    int LastDataRow = 0;
    bool RecChanged = false;
    bool GridLoaded = false;
    bool Unloading = false;
    bool DifClicked = false;
    bool ListArrowKey = false;
    QString CurTranType;

    // Widths as last laid out, in twips (32-bit: no overflow on wide screens).
    int ColW0 = 0;
    int ColW1 = 0;
    double ColW2 = 0;
    double ColW3 = 0;
    double ColW4 = 0;
    int MinFormW = 0;

    // Controls, named as designed.
    QGroupBox *FrmPf;
    std::array<QRadioButton *, 4> OptPf{};
    QComboBox *CboID;
    QLineEdit *TxtID;
    QLineEdit *TxtAcct;
    QLabel *LblID;
    QLabel *LblAcct;
    QGroupBox *FrmType;
    std::array<QRadioButton *, 5> OptType{};
    QGroupBox *FrmSort;
    std::array<QRadioButton *, 2> OptOrder{};
    QCheckBox *ChkDif;
    QCheckBox *ChkFee;
    Grid *Grid1;
    QPushButton *CmdOK;
    QPushButton *CmdUnDo;
    QPushButton *CmdDelete;
    QPushButton *CmdMult;
    QPushButton *CmdScroll;
    QPushButton *CmdExit;
    QPushButton *balanceBtn;
    QLabel *LblSize;
    QLabel *LblLoading;
    QProgressBar *Gauge1;
    QLineEdit *Text1;

    // Tests: called after each record the load reads; may throw to make the load fail there.
    static std::function<void(qint64 record)> &loadProbeForTest();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString cellText(int row, int col) const override;
    int cellColor(int row, int col) const override;

    Common::PickerForm pickerForm() const;
    void handle(const std::function<void()> &work);
    void Form_Resize();
    void Form_Unload();
    void TxtID_LostFocus();
    void TxtAcct_LostFocus();
    void loadChosenPortfolio(const QString &prevText);
    void OptPf_Click(int index);
    void OptOrder_Click(int index);
    void OptOrder_DblClick();
    void ChkDif_Click();
    void CmdScroll_Click();
    void loadFailed(const QString &description);
    void MinWidLayout();
    void LastColFill();
    void fitAmountColumns();
    void widenAmountColumns(const QList<int> &needed);
    int sampleWidth(const QString &text, QWidget *font);
    int rightEdgeR() const;
    void setFormWidth(int twips);
    void setFormLeft(int twips);
    void enableControls(bool enabled);
    void startEntry(int Index, bool fresh);
    void saveCheck();
    void saveCheckTyped();
    void showStoredRow(int row, bool cancelled);
    void setRowCell(int row, int col, const QString &text);
    bool editorEvent(QObject *watched, QEvent *event);
    void editorGotFocus();
    bool editorKeyDown(int key);
    bool leaveCell();
    void editorBack();
    // Leaving row EditRow asks "Accept this Record?": its record has committed cells not saved,
    // and for the entry row some cell holds what was typed.
    bool recordLeftAsks() const;
    // What the question on leaving a record with cells not saved came to: not asked or a stored
    // row's changes dropped (the way out goes on), saved, or the entry row kept.
    enum class LeftRecord { Goes, Saved, Stays };
    LeftRecord acceptRecordLeft();
    // The question for a way out that leaves the grid's rows (closing, a reload, Delete, the
    // Balance and Recurring Entries buttons): the editor's text into its cell, then "Accept this
    // Record?"; true when the record left open is gone (stored, or a stored row's changes dropped
    // at Cancel) and the way out may go on.
    bool openRecordLetGo();
    // The current cell about to leave row EditRow for row `to` (a click on a cell, a Bal Net
    // Change cell too, a key in the grid): the record there, in sight, is settled first. True
    // when the move may go on (nothing open, or Cancel showed a stored row's record as stored).
    bool leaveOpenRecord(int to);
    bool gridKeyLeaves(QKeyEvent *event);
    // The current row back on the record with cells not saved, wherever the current cell went.
    void toOpenRecord();
    void backToEntryRow(int col);
    void editorChanged();
    void installEditing();
    bool commitFailed(int row, int col, bool reopen);
    void saveRow(int row);
    void changeRecordType(int row, const QString &newName);
    void armBlock(int endRow);

public:
    static constexpr int HelpAddRecords = 2102;
    static constexpr int HelpEditRecord = 2110;

private:
    // The window's own work recordset and rows: nothing else repoints them.
    dao::Recordset PfWorkRs;
    std::vector<Transactions::TranRow> m_rows;
    QString m_datePattern;
    int m_helpContext = 0;
    bool m_styled = false;
    // The stored record a type change replaces: deleted in the transaction that adds the new one.
    dao::Bookmark m_replacing;
    SaveOutcome m_saveOutcome = SaveOutcome::Refused;
    // The Report Title window's panel on recording transactions, shown while table Portf is empty.
    QPointer<RptTitle> m_notice;
    // What the grid shows: a load kept for a record left open puts the controls back to it, and
    // settles the record there (its portfolio, its columns).
    struct GridView
    {
        QString pfId;
        int order = -2;
        bool netChange = false;
    };
    GridView controlsView() const; // what the controls ask for now
    void showView(const GridView &view);
    void selectListLine(const QString &id);
    GridView m_loaded;
    // The grid's selection is never shown (the last mark was removed); a block is deleted only
    // while it is shown.
    bool m_selectionNever = false;
    bool m_leaving = false; // leaveCell is running
    // The ID or account box the user went into: only its leaving loads the portfolio typed. A box
    // the focus passed by unentered (the focus moved on again from inside the ID box's leaving,
    // when "Accept this Record?" was cancelled) holds nothing typed, and its leaving asked again.
    QLineEdit *m_boxEntered = nullptr;
};
