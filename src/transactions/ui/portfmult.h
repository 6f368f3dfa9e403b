// The multi-portfolio entry window "Transactions - Add": one transaction of one record type and
// date for many portfolios, one grid row per portfolio; every committed cell stores its row.
#pragma once

#include "common/ui/typedentries.h"
#include "platform/dao/dao.h"
#include "platform/ui/grid.h"

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class PortfMult : public QWidget, public TypedEntries
{
    Q_OBJECT
public:
    explicit PortfMult(QWidget *parent = nullptr);
    ~PortfMult() override;

    // Typed entries: the editor's typed text not yet stored. Only a commit stores it (Enter,
    // Tab, an arrow, a click elsewhere in the window); a control that shows another date, type,
    // order or first column asks first (settleTyped); a scroll of the grid keeps it; a close asks
    // the window's question and, let go, drops it.
    bool holdsTypedEntries() const override;
    bool letEntriesGo() override;

    // The opening: today, Balance, IDs in the first column in ID order, the grid loaded. When no
    // portfolio can be listed it says so and the window stays without a grid (OpCancelled set).
    void Form_Load();

    // Columns, headings, widths of the grid for the selected type and display, and the layout.
    void GridInit();
    // Fills the grid for the selected type, the date and the order; OpCancelled when no
    // portfolio can be listed.
    void GridLoad();
    // Columns 0 to 2 of grid row `row` for the portfolio of that row.
    void Col012(int row, const QString &id, const QString &account, const QString &name);
    void ClearGrid();
    // Opens the cell editor on the current cell (the Amount cell unless a later column of a row
    // with an amount).
    void Grid1_Click();
    // Checks the editor's text for the current column and writes it into the cell; CellBad when
    // an amount was refused.
    void ChkCol();
    // Stores the current row (Balance replaced, other types added once, memos kept up to date).
    // False when the store failed (the message shown).
    bool AddNewRec();
    // Caption, colour and visibility of ChkFee for the amount being entered.
    void SetChkFee(const QString &amountText);
    // Widens the grid, and the window with it, where the Fee box beside the frames needs more
    // room than the grid leaves; the same for every record type.
    void fitFeeBox();

    // The portfolio ID grid row `row` belongs to (whatever column 0 shows).
    QString rowPfId(int row) const;
    // Whether a non-Balance row holds a stored record (it is not edited here).
    bool rowLocked(int row) const;
    int helpContext() const { return m_helpContext; }

    int SortCode = 1;
    int SavedTopRow = 1;
    bool DtTyped = false;
    bool EditPending = false;
    bool HdrClick = false;
    QString CurTranType;

    QGroupBox *FrmDate;
    QLineEdit *TxtDOW;
    QLineEdit *TxtDt;
    QWidget *UpDown1;
    QToolButton *UpDownUp;
    QToolButton *UpDownDown;
    QGroupBox *FrmColDisplay;
    std::array<QRadioButton *, 2> OptDisplay{};
    QGroupBox *FrmType;
    std::array<QRadioButton *, 5> OptType{};
    QGroupBox *FrmSort;
    std::array<QRadioButton *, 2> OptOrder{};
    Grid *Grid1;
    QLineEdit *Text1;
    QPushButton *CmdScroll;
    QPushButton *CmdExit;
    QCheckBox *ChkFee;
    QPushButton *balanceBtn;
    QLabel *LblSize;

    static constexpr int HelpContext = 2104;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RowState
    {
        QString pfId;
        dao::Bookmark record; // the record this row shows or stored, by its identity
        dao::Bookmark linked; // the linked record it stored
    };

    void handle(const std::function<void()> &work);
    void Form_Resize();
    int typeIndex() const;
    bool balance() const { return CurTranType == u"B"; }
    int memoCol() const { return Grid1->Cols() - 1; }
    void editorEnter();
    bool commitCell();
    void keepTyped(const QString &typed);
    bool leaveCell();
    bool settleTyped();
    bool keepsTypedOnFocus(const QWidget *control) const;
    void showLoadedChoices();
    void keepErasedCell();
    void editorBack();
    void moveRow(int step);
    void editorGotFocus();
    void stepDate(int days, bool spinner);
    void TxtDt_Change();
    void TxtDt_LostFocus(Qt::FocusReason reason);
    void OptType_Click(int index);
    void OptDisplay_Click(int index);
    void OptOrder_Click(int index);
    void OptOrder_DblClick();
    std::optional<int> txtDay() const;
    void importBalance();

    std::vector<RowState> m_rows; // grid row r is m_rows[r - 1]
    // What the grid was loaded for: the controls show it again when a question keeps a value.
    int m_loadedDay = 0;
    bool m_loadedAccount = false;
    int m_helpContext = HelpContext;
    bool m_styled = false;
    bool m_loaded = false;
    bool m_opening = false; // Grid1_Click is running
    bool m_leaving = false; // leaveCell is running
};
