// The single-portfolio transaction window "Transactions - Add/Change/Delete": the choice of the
// portfolio (list, typed ID, typed account number), the grid of its records in type colours in
// one of four orders, with or without the Balance net change, and the layout the grid keeps.
#pragma once

#include "common/formcontrols.h"
#include "platform/dao/dao.h"
#include "platform/grid.h"
#include "transactions/tranrows.h"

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

class Portf : public QWidget, private GridCellSource
{
    Q_OBJECT
public:
    explicit Portf(QWidget *parent = nullptr);
    ~Portf() override;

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
    // Loads the grid for CurPfID; OpCancelled is set when it failed.
    void GridLoad();
    void GridHdg();
    void GridClear();
    void GridLoadMessage();
    // Column count, alignments and widths of the grid, the minimum width of the window.
    void GridSetup();
    // Stores the column widths and the window width (at close).
    void SaveColWid();
    // Restarts the entry row for record type Index.
    void OptType_DblClick(int Index);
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
    int sampleWidth(const QString &text, QWidget *font);
    int rightEdgeR() const;
    void setFormWidth(int twips);
    void setFormLeft(int twips);
    void enableControls(bool enabled);

    // The window's own work recordset and rows: nothing else repoints them.
    dao::Recordset PfWorkRs;
    std::vector<Transactions::TranRow> m_rows;
    QString m_datePattern;
    int m_helpContext = 0;
    bool m_styled = false;
};
