// The report entry window's controls: made with their design names, captions and tips, placed in
// their design state, and hooked to their handlers.
#include "app/state.h"
#include "common/state.h"
#include "common/ui/controltable.h"
#include "common/ui/formlook.h"
#include "common/ui/keyfilter.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "entry/ui/dazentry_p.h"
#include "platform/ui/screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <functional>

using namespace EntryLayout;

namespace {

// Heights of one line of options, of a text or combo box and of a button (twips).
constexpr int RowH = 255;
constexpr int EditH = 315;
constexpr int ButtonH = 375;
// Where a frame's first control starts below its caption, and the inner margin.
constexpr int FrameTopIn = 270;
constexpr int Margin = 120;
// The design widths of the left option column and of the right column.
constexpr int LeftDesignW = 2550;
constexpr int RightDesignW = 2000;
// Characters of the portfolio list's rows that show without scrolling.
constexpr int ListChars = 66;

// A frame's caption on a label of its own, as the drawn captions of the other frames look.
void lookAsFrameCaption(QLabel *label)
{
    QFont f(Common::nearestFamily(QStringLiteral("Arial")));
    f.setPointSizeF(9);
    label->setFont(f);
    label->setAutoFillBackground(true);
}

int hintWidth(const QWidget *w)
{
    return Screen::pixelsToTwipsX(w->sizeHint().width());
}

} // namespace

void DAZEntry::buildControls()
{
    const QFont fixed = QFont(Common::FixedFontName(), 10);

    // The window's controls in their order of creation; placeDesign() places them.
    using K = Common::ControlKind;
    Common::buildControls(
        this,
        {
            {CmdOK, "CmdOK", K::Button, "Report", {}, "Click to cause report to be calculated."},
            {CmdAbort, "CmdAbort", K::Button, "&Refresh Dates"},
            {CmdExit, "CmdExit", K::Button, "Exit"},
            {Gauge1, "Gauge1", K::Gauge},
            {TxtDtSav, "TxtDtSav", K::Text},
            // Left column: periods, report type, special reports, compounding, report design.
            {FrmPeriod, "FrmPeriod", K::Frame, "Period Returns"},
            {OptMonthly, "OptMonthly", K::Option, "&Monthly", {}, {}, "FrmPeriod"},
            {OptQuarterly, "OptQuarterly", K::Option, "&Quarterly", {}, {}, "FrmPeriod"},
            {OptYearly, "OptYearly", K::Option, "&Yearly", {}, {}, "FrmPeriod"},
            {OptSingle, "OptSingle", K::Option, "&Single", {}, {}, "FrmPeriod"},
            {OptAll, "OptAll", K::Option, "&All", {}, {}, "FrmPeriod"},
            {ChkCal, "ChkCal", K::Check, "Calendar &Periods", {}, {}, "FrmPeriod"},
            {FrmCum, "FrmCum", K::Frame, "", {}, {}, "FrmPeriod"},
            {FrmCumLbl, "FrmCumLbl", K::Label, " Cumulative Returns", {}, {}, "FrmCum"},
            {ChkCumBeg, "ChkCumBeg", K::Check, "&From Beginning Date", {}, {}, "FrmCum"},
            {ChkCumEnd, "ChkCumEnd", K::Check, "&To Ending Date", {}, {}, "FrmCum"},
            {FrmType, "FrmType", K::Frame, "Report Type"},
            {OptSummary, "OptSummary", K::Option, "&Summary", {}, {}, "FrmType"},
            {OptDetail, "OptDetail", K::Option, "&Detail", {}, {}, "FrmType"},
            {FrmFormat, "FrmFormat", K::Frame, "Special Report"},
            {ChkExtended, "ChkExtended", K::Check, "E&xtended Report", {}, {}, "FrmFormat"},
            {ChkMult, "ChkMult", K::Check, "M&ulti-Year Report", {}, {}, "FrmFormat"},
            {ChkTrune, "ChkTrune", K::Check, "&Rolling Period Average", {}, {}, "FrmFormat"},
            {FrmPerfAnn, "FrmPerfAnn", K::Frame, "", {}, {}, "FrmFormat"},
            {FrmPerfAnnLbl, "FrmPerfAnnLbl", K::Label, " DAZ Annualization", {}, {}, "FrmPerfAnn"},
            {OptAnn[0], "OptAnn0", K::Option, "&No Periods", {}, {}, "FrmPerfAnn"},
            {OptAnn[1], "OptAnn1", K::Option, "Periods &>= 1 Year", {}, {}, "FrmPerfAnn"},
            {OptAnn[2], "OptAnn2", K::Option, "&All Periods", {}, {}, "FrmPerfAnn"},
            {FrmFreq, "FrmFreq", K::Frame, "Compound Frequency"},
            {OptDFreq, "OptDFreq", K::Option, "&Daily", {}, {}, "FrmFreq"},
            {OptAFreq, "OptAFreq", K::Option, "&Annually", {}, {}, "FrmFreq"},
            {FrmDesign, "FrmDesign", K::Frame, "Report Design"},
            {ChkDesign[0], "ChkDesign0", K::Check, "S&ince", {}, {}, "FrmDesign"},
            {ChkDesign[1], "ChkDesign1", K::Check, "Last &Month", {}, {}, "FrmDesign"},
            {ChkDesign[2], "ChkDesign2", K::Check, "Last &Quarter", {}, {}, "FrmDesign"},
            {ChkDesign[3], "ChkDesign3", K::Check, "Year to &Date", {}, {}, "FrmDesign"},
            {ChkDesign[4], "ChkDesign4", K::Check, "&1 Year", {}, {}, "FrmDesign"},
            {ChkDesign[5], "ChkDesign5", K::Check, "&3 Year", {}, {}, "FrmDesign"},
            {ChkDesign[6], "ChkDesign6", K::Check, "&5 Year", {}, {}, "FrmDesign"},
            {ChkDesign[7], "ChkDesign7", K::Check, "1&0 Year", {}, {}, "FrmDesign"},
            {ChkDesign[8],
             "ChkDesign8",
             K::Check,
             "&Since Inception",
             {},
             "Include performance of portfolio since inception on report.",
             "FrmDesign"},
            {CboSinceDt, "CboSinceDt", K::Combo, "", {}, {}, "FrmDesign"},
            // Middle: the portfolio selection.
            {FrmPortf,
             "FrmPortf",
             K::Frame,
             "Portfolio Selection",
             {},
             "Select Portfolio by clicking on list entry, using Wild Card entry method or "
             "selecting Portfolio Group"},
            {OptPf[0], "OptPf0", K::Option, "&ID", {}, {}, "FrmPortf"},
            {OptPf[1], "OptPf1", K::Option, "Na&me", {}, {}, "FrmPortf"},
            {OptPf[2], "OptPf2", K::Option, "&Account Number", {}, {}, "FrmPortf"},
            {LblList, "LblList", K::Label, " ID      Portfolio Name", {}, {}, "FrmPortf"},
            {PfList,
             "PfList",
             K::List,
             "",
             {},
             "Double click any portfolio to select all portfolios; use Ctrl or Shift keys to "
             "make multiple selections",
             "FrmPortf"},
            {FrmWild, "FrmWild", K::Frame, "", {}, {}, "FrmPortf"},
            {FrmWildLbl, "FrmWildLbl", K::Label, " ID Wild Card Entry", {}, {}, "FrmWild"},
            {TxtWild,
             "TxtWild",
             K::Text,
             "",
             {},
             "Use * to represent multiple characters, ? to represent a single character, # to "
             "represent a single digit.  Include special characters and character groups or "
             "ranges in [ ]",
             "FrmWild"},
            {FrmPfGrp, "FrmPfGrp", K::Frame, "", {}, {}, "FrmPortf"},
            {FrmPfGrpLbl, "FrmPfGrpLbl", K::Label, " Portfolio Group", {}, {}, "FrmPfGrp"},
            {CboMac,
             "CboMac",
             K::EditCombo,
             "",
             {},
             "Up to 9 characters may be used for a Portfolio Group ID",
             "FrmPfGrp"},
            {CmdNew, "CmdNew", K::Button, "&New", {}, {}, "FrmPfGrp"},
            {CmdSave, "CmdSave", K::Button, "&Save", {}, {}, "FrmPfGrp"},
            {CmdDel, "CmdDel", K::Button, "&Delete", {}, {}, "FrmPfGrp"},
            // The memo screen of the listings, below the portfolio frame.
            {FrmAmt, "FrmAmt", K::Frame, "Screen by Memo"},
            {ChkAmt, "ChkAmt", K::Check, "Sc&reen by Memo", {}, {}, "FrmAmt"},
            {OptMemo[0],
             "OptMemo0",
             K::Option,
             "Total Memo",
             {},
             "Memo is same as entry (not case sensitive)",
             "FrmAmt"},
            {OptMemo[1],
             "OptMemo1",
             K::Option,
             "One String",
             {},
             "Memo includes text string entered (not case sensitive)",
             "FrmAmt"},
            {OptMemo[2],
             "OptMemo2",
             K::Option,
             "String(s)",
             {},
             "Memo includes each text string entered (not case sensitive)",
             "FrmAmt"},
            {TxtAmt[0], "TxtAmt0", K::Text, "", {}, {}, "FrmAmt"},
            {TxtAmt[1], "TxtAmt1", K::Text, "", {}, {}, "FrmAmt"},
            // Right column: dates, composite, width, mode, options, listing type, rolling
            // graph length.
            {FrmBegDte, "FrmBegDte", K::Frame, "Beginning Date"},
            {FrmEndDte, "FrmEndDte", K::Frame, "Ending Date"},
            {CboDt[0],
             "CboDt0",
             K::EditCombo,
             "",
             {},
             "List contains dates of non-zero Balance records of selected portfolios, limited "
             "to dates earlier than selected Ending Date.",
             "FrmBegDte"},
            {CboDt[1],
             "CboDt1",
             K::EditCombo,
             "",
             {},
             "List contains dates of Balance records of selected portfolios, limited to dates "
             "later than selected Beginning Date.",
             "FrmEndDte"},
            {TxtBegDte, "TxtBegDte", K::Text, "", {}, {}, "FrmBegDte"},
            {TxtEndDte, "TxtEndDte", K::Text, "", {}, {}, "FrmEndDte"},
            {VscBegDte, "VscBegDte", K::Own, "", {}, {}, "FrmBegDte"},
            {VscEndDte, "VscEndDte", K::Own, "", {}, {}, "FrmEndDte"},
            {FrmComp, "FrmComp", K::Frame, ""},
            {FrmCompLbl, "FrmCompLbl", K::Label, " Composite Report", {}, {}, "FrmComp"},
            {ChkComp[0], "ChkComp0", K::Check, "Sho&w Each Portfolio", {}, {}, "FrmComp"},
            {ChkComp[1], "ChkComp1", K::Check, "Com&posite Only", {}, {}, "FrmComp"},
            {ChkDisp, "ChkDisp", K::Check, "&Incl. Dispersion Calc", {}, {}, "FrmComp"},
            {FrmWidth,
             "FrmWidth",
             K::Frame,
             "Report Width",
             {},
             "132-column report available for After Tax non-Extended report only."},
            {Opt80, "Opt80", K::Option, "&80 characters", {}, {}, "FrmWidth"},
            {Opt132, "Opt132", K::Option, "13&2 characters", {}, {}, "FrmWidth"},
            {FrmPrt, "FrmPrt", K::Frame, "Report Mode"},
            {OptPrt[0], "OptPrt0", K::Option, "Displa&y", {}, {}, "FrmPrt"},
            {OptPrt[1], "OptPrt1", K::Option, "&Print", {}, {}, "FrmPrt"},
            {ChkTax, "ChkTax", K::Check, "Before/After &Tax"},
            {ChkFees, "ChkFees", K::Check, "Net of &Fees"},
            {ChkCents, "ChkCents", K::Check, "&Include Cents"},
            {FrmType1, "FrmType1", K::Frame, "Type"},
            {CboType, "CboType", K::Combo, "", {}, "Select record type.", "FrmType1"},
            {FrmRoll, "FrmRoll", K::Frame, "Period Length"},
            // The rolling lengths: boxes 0-2 in the annualization frame, 3-5 in the graph's.
            {TxtTrune[0], "TxtTrune0", K::Text, "Y", {}, {}, "FrmPerfAnn"},
            {LblTrune[0], "LblTrune0", K::Label, "Years", {}, {}, "FrmPerfAnn"},
            {TxtTrune[1], "TxtTrune1", K::Text, "Q", {}, {}, "FrmPerfAnn"},
            {LblTrune[1], "LblTrune1", K::Label, "Quarters", {}, {}, "FrmPerfAnn"},
            {TxtTrune[2], "TxtTrune2", K::Text, "M", {}, {}, "FrmPerfAnn"},
            {LblTrune[2], "LblTrune2", K::Label, "Months", {}, {}, "FrmPerfAnn"},
            {TxtTrune[3], "TxtTrune3", K::Text, "", {}, {}, "FrmRoll"},
            {LblTrune[3], "LblTrune3", K::Label, "Months", {}, {}, "FrmRoll"},
            {TxtTrune[4], "TxtTrune4", K::Text, "", {}, {}, "FrmRoll"},
            {LblTrune[4], "LblTrune4", K::Label, "Quarters", {}, {}, "FrmRoll"},
            {TxtTrune[5], "TxtTrune5", K::Text, "", {}, {}, "FrmRoll"},
            {LblTrune[5], "LblTrune5", K::Label, "Years", {}, {}, "FrmRoll"},
            // Controls other parts read with a fixed state.
            {ChkInvest, "ChkInvest", K::Check, ""},
            {ChkCurrCnv, "ChkCurrCnv", K::Check, ""},
            {CboCurr, "CboCurr", K::Combo},
        });

    // Their states in the design.
    CmdOK->setDefault(true);
    CmdOK->setAutoDefault(true);
    CmdAbort->hide();
    CmdExit->setAutoDefault(false);
    CmdExit->hide(); // Esc is its key; a shown button would sit behind the portfolio frame
    Gauge1->setTextVisible(false);
    Gauge1->setRange(0, 100);
    Gauge1->hide();
    TxtDtSav->hide();
    OptSingle->setChecked(true);
    OptAll->hide();
    ChkCal->setEnabled(false);
    FrmPeriod->hide();
    OptSummary->setChecked(true);
    FrmPerfAnn->setEnabled(false);
    FrmFormat->hide();
    OptAFreq->setChecked(true);
    for (QCheckBox *box : ChkDesign)
        box->setChecked(true);
    CboSinceDt->setEnabled(false);
    FrmDesign->hide();
    OptPf[0]->setChecked(true);
    LblList->setFont(fixed);
    PfList->setFont(fixed);
    PfList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PfList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PfList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PfList->setTextElideMode(Qt::ElideNone);
    for (QPushButton *b : {CmdNew, CmdSave, CmdDel})
        b->setAutoDefault(false);
    CmdSave->setEnabled(false);
    CmdDel->setEnabled(false);
    for (QRadioButton *o : OptMemo) {
        o->hide();
        o->setEnabled(false);
    }
    TxtAmt[0]->setEnabled(false);
    FrmAmt->hide();
    for (QComboBox *combo : CboDt)
        combo->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{TxtBegDte, TxtEndDte, VscBegDte, VscEndDte})
        w->hide();
    for (QCheckBox *c : {ChkComp[0], ChkComp[1], ChkDisp})
        c->setEnabled(false);
    FrmComp->setEnabled(false);
    Opt80->setChecked(true);
    OptPrt[0]->setChecked(true);
    ChkCents->setChecked(true);
    FrmType1->hide();
    FrmRoll->hide();
    for (int i = 0; i < 3; ++i) {
        TxtTrune[i]->hide();
        LblTrune[i]->hide();
    }
    for (QWidget *w : std::initializer_list<QWidget *>{ChkInvest, ChkCurrCnv, CboCurr})
        w->hide();
    // The captions drawn on labels of their own, as the drawn captions of the other frames look.
    for (QLabel *caption : {FrmCumLbl, FrmPerfAnnLbl, FrmWildLbl, FrmPfGrpLbl, FrmCompLbl})
        lookAsFrameCaption(caption);

    FrmDesign->setAutoFillBackground(true);
    CboMac->lineEdit()->setMaxLength(9);
    for (QLineEdit *box : {TxtBegDte, TxtEndDte})
        Common::installKeyFilter(box, Common::KeyDate);
    for (QLineEdit *box : TxtTrune)
        Common::installKeyFilter(box, Common::KeyWholeNumber);

    // Each control's own help context id; the layouts of the modes change several.
    m_ownHelp[ChkCal] = 3;
    m_ownHelp[ChkComp[0]] = m_ownHelp[ChkComp[1]] = 3025;
    m_ownHelp[ChkCumBeg] = 3026;
    m_ownHelp[ChkCumEnd] = 3027;
    for (QCheckBox *box : ChkDesign)
        m_ownHelp[box] = 3003;
    m_ownHelp[ChkExtended] = 3002;
    for (QRadioButton *o : OptAnn)
        m_ownHelp[o] = 3002;
    m_ownHelp[ChkFees] = 3070;
    m_ownHelp[ChkCents] = 3071;
    m_ownHelp[ChkTax] = 3060;
    m_ownHelp[ChkMult] = 3302;
    m_ownHelp[ChkTrune] = 3090;
    m_ownHelp[Opt80] = m_ownHelp[Opt132] = 3050;
    m_ownHelp[OptDFreq] = m_ownHelp[OptAFreq] = 3080;
    for (QWidget *w : std::initializer_list<QWidget *>{CboMac, CmdNew, CmdSave, CmdDel})
        m_ownHelp[w] = 3102;
    m_ownHelp[TxtWild] = 3101;

    // What the texts of the two outer columns need, so that no caption is cut.
    for (QWidget *w :
         std::initializer_list<QWidget *>{OptMonthly, OptQuarterly, OptYearly, OptSingle, ChkCal,
                                          OptSummary, OptDetail, ChkExtended, ChkMult, ChkTrune})
        m_leftNeed = std::max(m_leftNeed, hintWidth(w) + 2 * Margin + 30);
    for (QWidget *w : std::initializer_list<QWidget *>{ChkCumBeg, ChkCumEnd, OptAnn[0], OptAnn[1],
                                                       OptAnn[2], ChkDesign[8], ChkDesign[5]})
        m_leftNeed = std::max(m_leftNeed, hintWidth(w) + 2 * Margin + 180);
    for (QWidget *w : std::initializer_list<QWidget *>{ChkComp[0], ChkComp[1], Opt80, Opt132,
                                                       ChkTax, ChkFees, ChkCents})
        m_rightNeed = std::max(m_rightNeed, hintWidth(w) + 2 * Margin);
    const QFontMetrics listFont(fixed);
    const int listPixels = listFont.horizontalAdvance(QString(ListChars, QLatin1Char('M'))) +
                           PfList->verticalScrollBar()->sizeHint().width() +
                           2 * PfList->frameWidth() + 4;
    PfList->resize(listPixels, PfList->height());
}

// Every control where the design puts it; the layouts of the modes move them from here.
void DAZEntry::placeDesign()
{
    const int leftW = std::max(LeftDesignW, m_leftNeed);
    const int rightW = std::max(RightDesignW, m_rightNeed);
    const int optW = leftW - 2 * Margin;

    // Left column.
    int y = FrameTopIn;
    for (QRadioButton *o : {OptMonthly, OptQuarterly, OptYearly, OptSingle}) {
        place(o, Margin, y, optW, RowH);
        y += RowH;
    }
    place(OptAll, Margin + 1100, ctlTop(OptSingle), 750, RowH);
    place(ChkCal, Margin, y + 30, optW, RowH);
    const int cumW = leftW - 180;
    place(FrmCum, 90, bottomOf(ChkCal) + 60, cumW, FrameTopIn + 2 * RowH + 90);
    place(FrmCumLbl, 105, 0, cumW - 210, 240);
    place(ChkCumBeg, 90, FrameTopIn, cumW - 180, RowH);
    place(ChkCumEnd, 90, FrameTopIn + RowH, cumW - 180, RowH);
    place(FrmPeriod, ColLeft, 60, leftW, bottomOf(FrmCum) + 90);

    place(OptSummary, Margin, FrameTopIn, optW, RowH);
    place(OptDetail, Margin, FrameTopIn + RowH, optW, RowH);
    place(FrmType, ColLeft, bottomOf(FrmPeriod) + 30, leftW, FrameTopIn + 2 * RowH + 90);

    place(ChkExtended, Margin, FrameTopIn, optW, RowH);
    place(ChkMult, Margin, FrameTopIn + RowH, optW, RowH);
    place(ChkTrune, Margin, FrameTopIn + 2 * RowH, optW, RowH);
    const int annW = leftW - 180;
    place(FrmPerfAnnLbl, 105, 0, annW - 210, 240);
    for (int i = 0; i < 3; ++i) {
        place(OptAnn[i], Margin, FrameTopIn + i * RowH, annW - 2 * Margin, RowH);
        const int boxTop = FrameTopIn + i * (EditH + TruneGap);
        place(TxtTrune[i], 90, boxTop, 450, EditH);
        place(LblTrune[i], 600, boxTop + (EditH - RowH) / 2, annW - 690, RowH);
    }
    place(FrmPerfAnn, 90, bottomOf(ChkTrune) + 60, annW,
          FrameTopIn + 3 * EditH + 2 * TruneGap + 60);
    place(FrmFormat, ColLeft, bottomOf(FrmType) + 30, leftW, bottomOf(FrmPerfAnn) + 60);

    place(OptDFreq, Margin, FrameTopIn, hintWidth(OptDFreq) + 60, RowH);
    place(OptAFreq, rightOf(OptDFreq), FrameTopIn, leftW - rightOf(OptDFreq) - 60, RowH);
    place(FrmFreq, ColLeft, bottomOf(FrmFormat) + 30, leftW, FrameTopIn + RowH + 90);

    place(ChkDesign[0], Margin, FrameTopIn, 765, RowH);
    place(CboSinceDt, Margin + 800, FrameTopIn, leftW - 1040, EditH);
    for (int i = 1; i < 9; ++i)
        place(ChkDesign[i], Margin, FrameTopIn + i * RowH, optW, RowH);
    place(FrmDesign, ColLeft, ctlTop(FrmPeriod), leftW, FrameTopIn + 9 * RowH + 105);

    // The portfolio frame.
    const int listW = Screen::pixelsToTwipsX(PfList->width());
    const int portfLeft = rightOf(FrmFormat) + 60;
    place(OptPf[0], Margin, FrameTopIn, 800, RowH);
    place(OptPf[1], Margin + 900, FrameTopIn, 1100, RowH);
    place(OptPf[2], Margin + 2100, FrameTopIn, hintWidth(OptPf[2]) + 60, RowH);
    place(LblList, Margin, bottomOf(OptPf[0]) + 90, listW, 240);
    place(PfList, Margin, bottomOf(LblList) + 30, listW, 2400);
    const int wildW = 2100;
    place(FrmWildLbl, 105, 0, wildW - 210, 240);
    place(TxtWild, Margin, FrameTopIn, wildW - 2 * Margin, EditH);
    place(FrmWild, Margin, bottomOf(PfList) + 60, wildW, FrameTopIn + EditH + 105);
    const int grpW = listW - wildW - 60;
    const int buttonW = (grpW - 1560 - 2 * Margin - 3 * 30) / 3;
    place(FrmPfGrpLbl, 105, 0, grpW - 210, 240);
    place(CboMac, Margin, FrameTopIn, 1560, EditH);
    int x = rightOf(CboMac) + 30;
    for (QPushButton *b : {CmdNew, CmdSave, CmdDel}) {
        place(b, x, FrameTopIn, buttonW, EditH);
        x += buttonW + 30;
    }
    place(FrmPfGrp, Margin + wildW + 60, ctlTop(FrmWild), grpW, ctlHeight(FrmWild));
    place(FrmPortf, portfLeft, 60, listW + 2 * Margin, bottomOf(FrmWild) + 90);
    place(CmdExit, portfLeft, 60, 900, ButtonH);

    // The memo screen (placed below the portfolio frame by the listing layouts).
    place(ChkAmt, Margin, FrameTopIn, 2400, 270);
    for (int i = 0; i < 3; ++i)
        place(OptMemo[i], Margin + i * 1500, bottomOf(ChkAmt), hintWidth(OptMemo[i]) + 60, RowH);
    place(TxtAmt[0], Margin, bottomOf(OptMemo[0]) + 30, listW, EditH);
    place(TxtAmt[1], Margin, bottomOf(TxtAmt[0]) + 30, listW, EditH);
    place(FrmAmt, portfLeft, bottomOf(FrmPortf) + 30, ctlWidth(FrmPortf), bottomOf(TxtAmt[0]) + 90);

    // Right column.
    const int colRight = rightOf(FrmPortf) + 60;
    const int innerW = rightW - 2 * Margin;
    place(CmdOK, colRight + rightW - 855, 120, 855, ButtonH);
    place(CmdAbort, colRight, 120, 1300, ButtonH);
    const int dateH = FrameTopIn + EditH + 105;
    place(CboDt[0], Margin, FrameTopIn, innerW, EditH);
    place(CboDt[1], Margin, FrameTopIn, innerW, EditH);
    place(TxtBegDte, Margin, FrameTopIn, 1300, EditH);
    place(TxtEndDte, Margin, FrameTopIn, 1300, EditH);
    place(VscBegDte, rightOf(TxtBegDte), FrameTopIn, 255, EditH);
    place(VscEndDte, rightOf(TxtEndDte), FrameTopIn, 255, EditH);
    place(FrmBegDte, colRight, bottomOf(CmdOK) + 90, rightW, dateH);
    place(FrmEndDte, colRight, bottomOf(FrmBegDte) + 30, rightW, dateH);
    place(FrmCompLbl, 105, 0, rightW - 210, 240);
    place(ChkComp[0], Margin, FrameTopIn, innerW, RowH);
    place(ChkComp[1], Margin, FrameTopIn + RowH, innerW, RowH);
    place(ChkDisp, Margin, FrameTopIn + 2 * RowH, innerW, RowH);
    place(FrmComp, colRight, bottomOf(FrmEndDte) + 30, rightW, 800);
    place(Opt80, Margin, FrameTopIn, innerW, RowH);
    place(Opt132, Margin, FrameTopIn + RowH, innerW, RowH);
    place(FrmWidth, colRight, bottomOf(FrmComp) + 30, rightW, FrameTopIn + 2 * RowH + 90);
    place(OptPrt[1], Margin, FrameTopIn, hintWidth(OptPrt[1]) + 60, RowH);
    place(OptPrt[0], Margin, FrameTopIn + RowH, hintWidth(OptPrt[0]) + 60, RowH);
    place(FrmPrt, colRight, bottomOf(FrmWidth) + 30, rightW, FrameTopIn + 2 * RowH + 90);
    place(ChkTax, colRight, bottomOf(FrmPrt) + 30, rightW, RowH);
    place(ChkFees, colRight, bottomOf(ChkTax), rightW, RowH);
    place(ChkCents, colRight, bottomOf(ChkFees), rightW, RowH);
    place(Gauge1, colRight, bottomOf(ChkCents) + 30, rightW, RowH);
    place(CboType, Margin, FrameTopIn, innerW, EditH);
    place(FrmType1, colRight, bottomOf(FrmEndDte), rightW, dateH);
    for (int i = 3; i < 6; ++i) {
        const int boxTop = FrameTopIn + (i - 3) * (EditH + TruneGap);
        place(TxtTrune[i], 90, boxTop, 450, EditH);
        place(LblTrune[8 - i], 600, boxTop + (EditH - RowH) / 2, rightW - 690, RowH);
    }
    place(FrmRoll, colRight, bottomOf(FrmEndDte) + 60, rightW,
          FrameTopIn + 3 * EditH + 2 * TruneGap + 60);

    place(ChkInvest, 0, 0, 100, RowH);
    place(ChkCurrCnv, 0, 0, 100, RowH);
    place(CboCurr, 0, 0, 100, EditH);
    resize(Screen::twipsToPixelsX(colRight + rightW + ColLeft),
           Screen::twipsToPixelsY(bottomOf(FrmFreq) + 60));
}

int DAZEntry::rightColumnNeed() const
{
    return std::max(RightDesignW, m_rightNeed);
}

void DAZEntry::connectHandlers()
{
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdAbort, &QPushButton::clicked, this, [this] { CmdAbort_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    connect(PfList, &QListWidget::itemSelectionChanged, this, [this] { PfList_Click(); });
    connect(PfList, &QListWidget::itemDoubleClicked, this, [this] { PfList_DblClick(); });
    for (int i = 0; i < 2; ++i)
        connect(CboDt[i], &QComboBox::activated, this, [this, i] { CboDt_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(OptPf[i], &QRadioButton::clicked, this, [this, i] { OptPf_Click(i); });
    connect(TxtWild, &QLineEdit::textChanged, this, [this] { TxtWild_Change(); });

    // Check boxes and option buttons run their handler on every change of their value, by the
    // user or by code, once per change.
    const auto onCheck = [this](QAbstractButton *box, void (DAZEntry::*handler)()) {
        connect(box, &QAbstractButton::toggled, this, [this, handler] { (this->*handler)(); });
    };
    const auto onSelect = [this](QAbstractButton *button, const std::function<void()> &handler) {
        connect(button, &QAbstractButton::toggled, this, [handler](bool on) {
            if (on)
                handler();
        });
    };
    onCheck(ChkTax, &DAZEntry::ChkTax_Click);
    connect(ChkFees, &QAbstractButton::toggled, this, [this] {
        if (FuncMode == Mode::DAZ)
            helpContext = 3070;
        else if (FuncMode == Mode::PfGainLoss)
            helpContext = 2905;
    });
    connect(ChkCents, &QAbstractButton::toggled, this, [](bool on) { InclCents = on; });
    for (int i = 0; i < 2; ++i)
        connect(ChkComp[i], &QAbstractButton::toggled, this, [this, i] { ChkComp_Click(i); });
    connect(ChkCumBeg, &QAbstractButton::toggled, this, [this] { ChkCum_Click(ChkCumEnd); });
    connect(ChkCumEnd, &QAbstractButton::toggled, this, [this] { ChkCum_Click(ChkCumBeg); });
    onCheck(ChkExtended, &DAZEntry::ChkExtended_Click);
    onCheck(ChkMult, &DAZEntry::ChkMult_Click);
    onCheck(ChkTrune, &DAZEntry::ChkTrune_Click);
    onCheck(ChkAmt, &DAZEntry::ChkAmt_Click);
    connect(CboType, &QComboBox::currentIndexChanged, this, [this] { CboType_Click(); });
    onSelect(OptAll, [] { PerFreq = 4; });
    onSelect(Opt80, [] { RptWidth = 80; });
    onSelect(Opt132, [] { RptWidth = 132; });
    onSelect(OptAFreq, [] {
        CmpdFreq = QStringLiteral("Annual");
        CmpdDays = 365.25;
    });
    onSelect(OptDFreq, [] {
        CmpdFreq = QStringLiteral("Daily");
        CmpdDays = 1;
    });
    for (int i = 0; i < 3; ++i) {
        onSelect(OptAnn[i], [this, i] { OptAnn_Click(i); });
        onSelect(OptMemo[i], [this] { TxtAmt[0]->setFocus(); });
    }
    onSelect(OptSummary, [this] { Chk132(); });
    onSelect(OptDetail, [this] { OptDetail_Click(); });
    onSelect(OptSingle, [this] { OptSingle_Click(); });
    onSelect(OptMonthly, [this] { OptPeriod_Click(1); });
    onSelect(OptQuarterly, [this] { OptPeriod_Click(2); });
    onSelect(OptYearly, [this] { OptPeriod_Click(3); });
    for (int i = 0; i < 6; ++i) {
        connect(TxtTrune[i], &QLineEdit::textChanged, this, [this, i] { TxtTrune_Change(i); });
        connect(TxtTrune[i], &QLineEdit::textEdited, this, [this, i] { TxtTrune_Edited(i); });
        TxtTrune[i]->installEventFilter(this);
    }

    connect(CboMac, &QComboBox::editTextChanged, this, [this] { CboMac_Change(); });
    connect(CboMac, &QComboBox::activated, this, [this] { CboMac_Click(); });
    connect(CmdNew, &QPushButton::clicked, this, [this] { CmdNew_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdDel, &QPushButton::clicked, this, [this] { CmdDel_Click(); });

    connect(VscBegDte, &UpDown::upClick, this, [this] {
        if (!InSetup)
            stepTypedDate(TxtBegDte, 1);
    });
    connect(VscBegDte, &UpDown::downClick, this, [this] { stepTypedDate(TxtBegDte, -1); });
    connect(VscEndDte, &UpDown::upClick, this, [this] { stepTypedDate(TxtEndDte, 1); });
    connect(VscEndDte, &UpDown::downClick, this, [this] { stepTypedDate(TxtEndDte, -1); });

    // Focus changes keep the help context; a few controls have more to do on focus and keys.
    for (QWidget *control : Common::formControls(this))
        control->installEventFilter(this);
    if (CboMac->lineEdit())
        CboMac->lineEdit()->installEventFilter(this);
    for (QComboBox *combo : CboDt)
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
}
