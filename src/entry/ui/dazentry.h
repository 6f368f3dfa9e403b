// The report entry window DAZEntry: the portfolio list, the Balance-date lists, the options of a
// request and its Report button, in the mode of the function code that opened it.
#pragma once

#include "common/baldates.h"
#include "common/ui/formcontrols.h"
#include "entry/pflist.h"
#include "entry/reportrun.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

class DAZEntry : public QWidget
{
    Q_OBJECT

public:
    explicit DAZEntry(QWidget *parent = nullptr);
    ~DAZEntry() override;

    // The window's load for FuncMode; false when it ended with the empty-list message
    // (OpCancelled set): the opener then closes the window.
    bool Form_Load();

    // The Balance test of the list (see entry/balances.h).
    static bool BalSkip(const QString &PF);
    // SelPfIDs (1..NumSelPf) and NumSelPf := the IDs of the selected rows, top to bottom.
    void SelList();
    // BalRs and DtArray over the selection.
    void BalSQLGrp();
    // Refills both date lists for the current selection.
    void RefreshDts();
    // Fills the date lists from DtArray (newArray: it was just rebuilt for a new selection).
    void SetCboDts(bool NewArray);
    // Empties the selection, the date lists, and disables Report.
    void ClearPfSel();
    // The composite frame follows the selection; the date lists are rebuilt.
    void ChkComposite();
    void FillPfList(int accountWidth);

    // Event handlers.
    void PfList_Click();
    void PfList_DblClick();
    void CboDt_Click(int Index);
    void CmdAbort_Click();
    void CmdOK_Click();
    void CmdExit_Click();
    void OptPf_Click(int Index);
    void OptPf_DblClick(int Index);
    void TxtWild_Change();

    // Hooks of the Report button's run that tests and the report window replace.
    Entry::RunHooks runHooks;
    // How the last run ended.
    Entry::RunEnd lastRunEnd = Entry::RunEnd::Stopped;

    Common::BalDtArray DtArray;
    bool DtFillBusy = false;
    bool ExitByButton = false;
    int helpContext = 0;

    // Controls.
    QPushButton *CmdOK;
    QPushButton *CmdAbort;
    QPushButton *CmdExit;
    QProgressBar *Gauge1;
    QGroupBox *FrmPortf;
    std::array<QRadioButton *, 3> OptPf;
    QLabel *LblList;
    QListWidget *PfList;
    QGroupBox *FrmPfGrp;
    QComboBox *CboMac;
    QPushButton *CmdNew;
    QPushButton *CmdSave;
    QPushButton *CmdDel;
    QGroupBox *FrmWild;
    QLineEdit *TxtWild;
    QGroupBox *FrmBegDte;
    QGroupBox *FrmEndDte;
    std::array<QComboBox *, 2> CboDt;
    QLineEdit *TxtBegDte;
    QLineEdit *TxtEndDte;
    QGroupBox *FrmComp;
    std::array<QCheckBox *, 2> ChkComp;
    QCheckBox *ChkDisp;
    QGroupBox *FrmFreq;
    QRadioButton *OptDFreq;
    QRadioButton *OptAFreq;
    QGroupBox *FrmWidth;
    QRadioButton *Opt80;
    QRadioButton *Opt132;
    QGroupBox *FrmPrt;
    std::array<QRadioButton *, 2> OptPrt;
    QCheckBox *ChkTax;
    QCheckBox *ChkFees;
    QCheckBox *ChkCents;
    QGroupBox *FrmType;
    QRadioButton *OptSummary;
    QRadioButton *OptDetail;
    QGroupBox *FrmPeriod;
    QRadioButton *OptMonthly;
    QRadioButton *OptQuarterly;
    QRadioButton *OptYearly;
    QRadioButton *OptSingle;
    QCheckBox *ChkCal;
    QGroupBox *FrmCum;
    QCheckBox *ChkCumBeg;
    QCheckBox *ChkCumEnd;
    QGroupBox *FrmFormat;
    QCheckBox *ChkExtended;
    QCheckBox *ChkMult;
    QCheckBox *ChkTrune;
    std::array<QLineEdit *, 6> TxtTrune;
    QGroupBox *FrmType1;
    QComboBox *CboType;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Common::EntryForm entryForm() const;
    Entry::ListOrder currentOrder() const;
    void PfListHL();
    void PfListOrder();
    void WildSelect();
    void reselectSelPfIDs();
    void setupDaz();
    void setupNonDaz();
    bool periodEntered(int first) const;
    bool rollingReady() const;
    void enableOkForDates();
    void fillEntryControls();
    Entry::RunControls runControls() const;
    int selectedCount() const;
};
