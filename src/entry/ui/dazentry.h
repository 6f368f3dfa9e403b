// The report entry window DAZEntry: the portfolio list, the Balance-date lists, the options of a
// request and its Report button, in the mode of the function code that opened it.
#pragma once

#include "app/modes.h"
#include "common/baldates.h"
#include "common/ui/formcontrols.h"
#include "entry/pflist.h"
#include "reports/reportrun.h"

#include <QHash>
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
class QToolButton;

// The up-down spinner beside a typed date: two arrow buttons, one day up or down.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget *parent = nullptr);
    QToolButton *up;
    QToolButton *down;

signals:
    void upClick();
    void downClick();
};

class DAZEntry : public QWidget
{
    Q_OBJECT

public:
    // The entry window of the command its opener names (Mode::DAZ, Mode::TranList, ...), for as
    // long as it is open.
    explicit DAZEntry(const FuncModeValue &mode, QWidget *parent = nullptr);
    ~DAZEntry() override;
    const FuncModeValue &mode() const { return m_mode; }

    // The window's load for its mode; false when it ended with the empty-list message
    // (OpCancelled set): the opener then closes the window.
    bool Form_Load();
    // Closes the window as the program (the end of an export request, Esc), not by its close box.
    void closeByProgram();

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
    // The composite frame and the memo screen follow the selection; the date lists are rebuilt.
    void ChkComposite();
    void FillPfList(int accountWidth);

    // Layouts of the modes and the rules that keep dependent controls consistent.
    void SetDAZ();
    void SetNonDAZ();
    void SetGraphRet();
    void SetGraphRollRet();
    void SetPfGL();
    void SetIDList();
    void Chk132();
    void SetChkDesTop();
    void SetChkCum();
    void SetCaptions(const QString &Rept);
    void FillCboType();

    // Sizing: the list and its frame, the resize adjustment, the mode's minimum height.
    void SetPfListHeight(QListWidget *list);
    void FitPfFrame(int bottom);
    void SizePfFrmExt();
    void SetMinHt();
    void correctTruneTxtPositions();
    void Form_Resize();

    // The saved choice of the Report Design boxes: "Get" or "Save".
    void DesgSet(const QString &GetSave);
    // Gives Report the focus when it is enabled.
    void Form_Click();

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
    void ChkTax_Click();
    void ChkComp_Click(int Index);
    void ChkCum_Click(QCheckBox *other);
    void ChkExtended_Click();
    void ChkMult_Click();
    void ChkTrune_Click();
    void ChkAmt_Click();
    void CboType_Click();
    void OptSingle_Click();
    void OptPeriod_Click(int perFreq);
    void OptAnn_Click(int Index);
    void OptDetail_Click();
    void TxtTrune_Change(int Index);
    void TxtTrune_LostFocus(int Index);
    void TxtTrune_Edited(int Index);
    void CboMac_Change();
    void CboMac_Click();
    void CmdNew_Click();
    void CmdSave_Click();
    void CmdDel_Click();
    // Typed dates: the arrow keys and spinners step a day; leaving a box checks its date.
    void stepTypedDate(QLineEdit *box, int days);
    bool TxtDte_LostFocus(QLineEdit *box);

    // The screen the sizing rules use, in twips; tests set one (0 x 0: the window's own).
    static void setScreenForTest(int widthTwips, int heightTwips);
    int screenHeight() const;
    int screenWidth() const;

    // Hooks of the Report button's run that tests and the report window replace.
    Entry::RunHooks runHooks;
    // How the last run ended.
    Entry::RunEnd lastRunEnd = Entry::RunEnd::Stopped;

    Common::BalDtArray DtArray;
    bool DtFillBusy = false;
    bool ExitByButton = false;
    int helpContext = 0;
    int ColLeft = 60;
    int ColRight = 0;
    int MinFormHt = 0;
    // The rows the portfolio list shows at the window's least height.
    static constexpr int MinListRows = 6;

    // Controls.
    QPushButton *CmdOK;
    QPushButton *CmdAbort;
    QPushButton *CmdExit;
    QProgressBar *Gauge1;
    QLineEdit *TxtDtSav;
    QGroupBox *FrmPortf;
    std::array<QRadioButton *, 3> OptPf;
    QLabel *LblList;
    QListWidget *PfList;
    QGroupBox *FrmPfGrp;
    QLabel *FrmPfGrpLbl;
    QComboBox *CboMac;
    QPushButton *CmdNew;
    QPushButton *CmdSave;
    QPushButton *CmdDel;
    QGroupBox *FrmWild;
    QLabel *FrmWildLbl;
    QLineEdit *TxtWild;
    QGroupBox *FrmBegDte;
    QGroupBox *FrmEndDte;
    std::array<QComboBox *, 2> CboDt;
    QLineEdit *TxtBegDte;
    QLineEdit *TxtEndDte;
    UpDown *VscBegDte;
    UpDown *VscEndDte;
    QGroupBox *FrmComp;
    QLabel *FrmCompLbl;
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
    QRadioButton *OptAll;
    QCheckBox *ChkCal;
    QGroupBox *FrmCum;
    QLabel *FrmCumLbl;
    QCheckBox *ChkCumBeg;
    QCheckBox *ChkCumEnd;
    QGroupBox *FrmFormat;
    QCheckBox *ChkExtended;
    QCheckBox *ChkMult;
    QCheckBox *ChkTrune;
    QGroupBox *FrmPerfAnn;
    QLabel *FrmPerfAnnLbl;
    std::array<QRadioButton *, 3> OptAnn;
    std::array<QLineEdit *, 6> TxtTrune;
    std::array<QLabel *, 6> LblTrune;
    QGroupBox *FrmDesign;
    std::array<QCheckBox *, 9> ChkDesign;
    QComboBox *CboSinceDt;
    QGroupBox *FrmRoll;
    QGroupBox *FrmType1;
    QComboBox *CboType;
    QGroupBox *FrmAmt;
    QCheckBox *ChkAmt;
    std::array<QRadioButton *, 3> OptMemo;
    std::array<QLineEdit *, 2> TxtAmt;
    QCheckBox *ChkInvest;
    QCheckBox *ChkCurrCnv;
    QComboBox *CboCurr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Common::EntryForm entryForm() const;
    Entry::ListOrder currentOrder() const;
    void buildControls();
    void connectHandlers();
    void placeDesign();
    void PfListHL();
    void PfListOrder();
    void WildSelect();
    void reselectSelPfIDs();
    void applyHeightRule(int minimum);
    void memoScreen();
    int rightColumnNeed() const;
    bool periodEntered(int first) const;
    bool rollingReady() const;
    // Multi-Year is ticked and its date lists hold no year: Report stays enabled, and its run
    // names each portfolio without a year and why.
    bool noYearToChoose() const;
    void enableOkForDates();
    void clearDateLists();
    void fillEntryControls();
    void QueryUnload(bool byProgram);
    void setHelpFromFocus(QWidget *focused);
    Entry::RunControls runControls() const;
    int selectedCount() const;

    // Raised while the resize adjustment changes the window's height itself.
    bool m_sizing = false;
    // Widths the texts of the columns need (twips), measured when the controls are made.
    int m_leftNeed = 0;
    int m_rightNeed = 0;
    // The window closes itself (Esc, the end of an export request), not by its close box.
    bool m_programClose = false;
    // The load found no portfolio to list.
    bool m_loadFoundNothing = false;
    // A typed date is being checked on leaving its box (its message moves the focus again).
    bool m_dateChecking = false;
    // Each control's own help context id.
    QHash<const QWidget *, int> m_ownHelp;
    FuncModeValue m_mode;
};
