// The report entry window's controls: made with their design names, captions and tips, placed in
// their design state, and hooked to their handlers.
#include "app/state.h"
#include "common/state.h"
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

template <typename T> T *named(T *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

QGroupBox *frame(QWidget *parent, const char *name, const char *caption)
{
    auto *f = new QGroupBox(QString::fromLatin1(caption), parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

QRadioButton *option(QWidget *parent, const QString &name, const char *caption)
{
    return named(new QRadioButton(QString::fromLatin1(caption), parent), name);
}

QCheckBox *check(QWidget *parent, const QString &name, const char *caption)
{
    return named(new QCheckBox(QString::fromLatin1(caption), parent), name);
}

// A frame's caption on a label of its own, as the drawn captions of the other frames look.
QLabel *captionLabel(QGroupBox *frame, const char *name, const char *caption)
{
    auto *label = named(new QLabel(QString::fromLatin1(caption), frame), QString::fromLatin1(name));
    QFont f(Common::nearestFamily(QStringLiteral("Arial")));
    f.setPointSizeF(9);
    label->setFont(f);
    label->setAutoFillBackground(true);
    return label;
}

int hintWidth(const QWidget *w)
{
    return Screen::pixelsToTwipsX(w->sizeHint().width());
}

} // namespace

void DAZEntry::buildControls()
{
    const QFont fixed = QFont(Common::FixedFontName(), 10);

    CmdOK = named(new QPushButton(QStringLiteral("Report"), this), QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    CmdOK->setAutoDefault(true);
    CmdOK->setToolTip(QStringLiteral("Click to cause report to be calculated."));
    CmdAbort =
        named(new QPushButton(QStringLiteral("&Refresh Dates"), this), QStringLiteral("CmdAbort"));
    CmdAbort->hide();
    CmdExit = named(new QPushButton(QStringLiteral("Exit"), this), QStringLiteral("CmdExit"));
    CmdExit->setAutoDefault(false);
    CmdExit->hide(); // Esc is its key; a shown button would sit behind the portfolio frame
    Gauge1 = named(new QProgressBar(this), QStringLiteral("Gauge1"));
    Gauge1->setTextVisible(false);
    Gauge1->setRange(0, 100);
    Gauge1->hide();
    TxtDtSav = named(new QLineEdit(this), QStringLiteral("TxtDtSav"));
    TxtDtSav->hide();

    // Left column: periods, report type, special reports, compounding, report design.
    FrmPeriod = frame(this, "FrmPeriod", "Period Returns");
    OptMonthly = option(FrmPeriod, QStringLiteral("OptMonthly"), "&Monthly");
    OptQuarterly = option(FrmPeriod, QStringLiteral("OptQuarterly"), "&Quarterly");
    OptYearly = option(FrmPeriod, QStringLiteral("OptYearly"), "&Yearly");
    OptSingle = option(FrmPeriod, QStringLiteral("OptSingle"), "&Single");
    OptSingle->setChecked(true);
    OptAll = option(FrmPeriod, QStringLiteral("OptAll"), "&All");
    OptAll->hide();
    ChkCal = check(FrmPeriod, QStringLiteral("ChkCal"), "Calendar &Periods");
    ChkCal->setEnabled(false);
    FrmCum = frame(FrmPeriod, "FrmCum", "");
    FrmCumLbl = captionLabel(FrmCum, "FrmCumLbl", " Cumulative Returns");
    ChkCumBeg = check(FrmCum, QStringLiteral("ChkCumBeg"), "&From Beginning Date");
    ChkCumEnd = check(FrmCum, QStringLiteral("ChkCumEnd"), "&To Ending Date");
    FrmPeriod->hide();

    FrmType = frame(this, "FrmType", "Report Type");
    OptSummary = option(FrmType, QStringLiteral("OptSummary"), "&Summary");
    OptDetail = option(FrmType, QStringLiteral("OptDetail"), "&Detail");
    OptSummary->setChecked(true);

    FrmFormat = frame(this, "FrmFormat", "Special Report");
    ChkExtended = check(FrmFormat, QStringLiteral("ChkExtended"), "E&xtended Report");
    ChkMult = check(FrmFormat, QStringLiteral("ChkMult"), "M&ulti-Year Report");
    ChkTrune = check(FrmFormat, QStringLiteral("ChkTrune"), "&Rolling Period Average");
    FrmPerfAnn = frame(FrmFormat, "FrmPerfAnn", "");
    FrmPerfAnnLbl = captionLabel(FrmPerfAnn, "FrmPerfAnnLbl", " DAZ Annualization");
    OptAnn = {option(FrmPerfAnn, QStringLiteral("OptAnn0"), "&No Periods"),
              option(FrmPerfAnn, QStringLiteral("OptAnn1"), "Periods &>= 1 Year"),
              option(FrmPerfAnn, QStringLiteral("OptAnn2"), "&All Periods")};
    FrmPerfAnn->setEnabled(false);
    FrmFormat->hide();

    FrmFreq = frame(this, "FrmFreq", "Compound Frequency");
    OptDFreq = option(FrmFreq, QStringLiteral("OptDFreq"), "&Daily");
    OptAFreq = option(FrmFreq, QStringLiteral("OptAFreq"), "&Annually");
    OptAFreq->setChecked(true);

    FrmDesign = frame(this, "FrmDesign", "Report Design");
    static const char *const designCaptions[] = {
        "S&ince",  "Last &Month", "Last &Quarter", "Year to &Date",   "&1 Year",
        "&3 Year", "&5 Year",     "1&0 Year",      "&Since Inception"};
    for (int i = 0; i < 9; ++i) {
        ChkDesign[i] = check(FrmDesign, QStringLiteral("ChkDesign%1").arg(i), designCaptions[i]);
        ChkDesign[i]->setChecked(true);
    }
    ChkDesign[8]->setToolTip(
        QStringLiteral("Include performance of portfolio since inception on report."));
    CboSinceDt = named(new QComboBox(FrmDesign), QStringLiteral("CboSinceDt"));
    CboSinceDt->setEnabled(false);
    FrmDesign->hide();

    // Middle: the portfolio selection.
    FrmPortf = frame(this, "FrmPortf", "Portfolio Selection");
    FrmPortf->setToolTip(QStringLiteral("Select Portfolio by clicking on list entry, using Wild "
                                        "Card entry method or selecting Portfolio Group"));
    OptPf = {option(FrmPortf, QStringLiteral("OptPf0"), "&ID"),
             option(FrmPortf, QStringLiteral("OptPf1"), "Na&me"),
             option(FrmPortf, QStringLiteral("OptPf2"), "&Account Number")};
    OptPf[0]->setChecked(true);
    LblList = named(new QLabel(QStringLiteral(" ID      Portfolio Name"), FrmPortf),
                    QStringLiteral("LblList"));
    LblList->setFont(fixed);
    PfList = named(new QListWidget(FrmPortf), QStringLiteral("PfList"));
    PfList->setFont(fixed);
    PfList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PfList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PfList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PfList->setTextElideMode(Qt::ElideNone);
    PfList->setToolTip(QStringLiteral("Double click any portfolio to select all portfolios; use "
                                      "Ctrl or Shift keys to make multiple selections"));
    FrmWild = frame(FrmPortf, "FrmWild", "");
    FrmWildLbl = captionLabel(FrmWild, "FrmWildLbl", " ID Wild Card Entry");
    TxtWild = named(new QLineEdit(FrmWild), QStringLiteral("TxtWild"));
    TxtWild->setToolTip(
        QStringLiteral("Use * to represent multiple characters, ? to represent a single "
                       "character, # to represent a single digit.  Include special characters "
                       "and character groups or ranges in [ ]"));
    FrmPfGrp = frame(FrmPortf, "FrmPfGrp", "");
    FrmPfGrpLbl = captionLabel(FrmPfGrp, "FrmPfGrpLbl", " Portfolio Group");
    CboMac = named(new QComboBox(FrmPfGrp), QStringLiteral("CboMac"));
    CboMac->setEditable(true);
    CboMac->setInsertPolicy(QComboBox::NoInsert);
    CboMac->setToolTip(QStringLiteral("Up to 9 characters may be used for a Portfolio Group ID"));
    CmdNew = named(new QPushButton(QStringLiteral("&New"), FrmPfGrp), QStringLiteral("CmdNew"));
    CmdSave = named(new QPushButton(QStringLiteral("&Save"), FrmPfGrp), QStringLiteral("CmdSave"));
    CmdDel = named(new QPushButton(QStringLiteral("&Delete"), FrmPfGrp), QStringLiteral("CmdDel"));
    for (QPushButton *b : {CmdNew, CmdSave, CmdDel})
        b->setAutoDefault(false);
    CmdSave->setEnabled(false);
    CmdDel->setEnabled(false);

    // The memo screen of the listings, below the portfolio frame.
    FrmAmt = frame(this, "FrmAmt", "Screen by Memo");
    ChkAmt = check(FrmAmt, QStringLiteral("ChkAmt"), "Sc&reen by Memo");
    OptMemo = {option(FrmAmt, QStringLiteral("OptMemo0"), "Total Memo"),
               option(FrmAmt, QStringLiteral("OptMemo1"), "One String"),
               option(FrmAmt, QStringLiteral("OptMemo2"), "String(s)")};
    OptMemo[0]->setToolTip(QStringLiteral("Memo is same as entry (not case sensitive)"));
    OptMemo[1]->setToolTip(
        QStringLiteral("Memo includes text string entered (not case sensitive)"));
    OptMemo[2]->setToolTip(
        QStringLiteral("Memo includes each text string entered (not case sensitive)"));
    for (QRadioButton *o : OptMemo) {
        o->hide();
        o->setEnabled(false);
    }
    TxtAmt = {named(new QLineEdit(FrmAmt), QStringLiteral("TxtAmt0")),
              named(new QLineEdit(FrmAmt), QStringLiteral("TxtAmt1"))};
    TxtAmt[0]->setEnabled(false);
    FrmAmt->hide();

    // Right column: dates, composite, width, mode, options, listing type, rolling graph length.
    FrmBegDte = frame(this, "FrmBegDte", "Beginning Date");
    FrmEndDte = frame(this, "FrmEndDte", "Ending Date");
    CboDt = {named(new QComboBox(FrmBegDte), QStringLiteral("CboDt0")),
             named(new QComboBox(FrmEndDte), QStringLiteral("CboDt1"))};
    CboDt[0]->setToolTip(QStringLiteral("List contains dates of non-zero Balance records of "
                                        "selected portfolios, limited to dates earlier than "
                                        "selected Ending Date."));
    CboDt[1]->setToolTip(QStringLiteral("List contains dates of Balance records of selected "
                                        "portfolios, limited to dates later than selected "
                                        "Beginning Date."));
    for (QComboBox *combo : CboDt) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->hide();
    }
    TxtBegDte = named(new QLineEdit(FrmBegDte), QStringLiteral("TxtBegDte"));
    TxtEndDte = named(new QLineEdit(FrmEndDte), QStringLiteral("TxtEndDte"));
    VscBegDte = named(new UpDown(FrmBegDte), QStringLiteral("VscBegDte"));
    VscEndDte = named(new UpDown(FrmEndDte), QStringLiteral("VscEndDte"));
    for (QWidget *w : std::initializer_list<QWidget *>{TxtBegDte, TxtEndDte, VscBegDte, VscEndDte})
        w->hide();

    FrmComp = frame(this, "FrmComp", "");
    FrmCompLbl = captionLabel(FrmComp, "FrmCompLbl", " Composite Report");
    ChkComp = {check(FrmComp, QStringLiteral("ChkComp0"), "Sho&w Each Portfolio"),
               check(FrmComp, QStringLiteral("ChkComp1"), "Com&posite Only")};
    ChkDisp = check(FrmComp, QStringLiteral("ChkDisp"), "&Incl. Dispersion Calc");
    for (QCheckBox *c : {ChkComp[0], ChkComp[1], ChkDisp})
        c->setEnabled(false);
    FrmComp->setEnabled(false);
    FrmWidth = frame(this, "FrmWidth", "Report Width");
    FrmWidth->setToolTip(
        QStringLiteral("132-column report available for After Tax non-Extended report only."));
    Opt80 = option(FrmWidth, QStringLiteral("Opt80"), "&80 characters");
    Opt132 = option(FrmWidth, QStringLiteral("Opt132"), "13&2 characters");
    Opt80->setChecked(true);
    FrmPrt = frame(this, "FrmPrt", "Report Mode");
    OptPrt = {option(FrmPrt, QStringLiteral("OptPrt0"), "Displa&y"),
              option(FrmPrt, QStringLiteral("OptPrt1"), "&Print")};
    OptPrt[0]->setChecked(true);
    ChkTax = check(this, QStringLiteral("ChkTax"), "Before/After &Tax");
    ChkFees = check(this, QStringLiteral("ChkFees"), "Net of &Fees");
    ChkCents = check(this, QStringLiteral("ChkCents"), "&Include Cents");
    ChkCents->setChecked(true);
    FrmType1 = frame(this, "FrmType1", "Type");
    CboType = named(new QComboBox(FrmType1), QStringLiteral("CboType"));
    CboType->setToolTip(QStringLiteral("Select record type."));
    FrmType1->hide();
    FrmRoll = frame(this, "FrmRoll", "Period Length");
    FrmRoll->hide();

    // The rolling lengths: boxes 0-2 in the annualization frame, 3-5 in the graph's frame.
    static const char *const trunes[] = {"Y", "Q", "M", "", "", ""};
    static const char *const units[] = {"Years",  "Quarters", "Months",
                                        "Months", "Quarters", "Years"};
    for (int i = 0; i < 6; ++i) {
        QGroupBox *holder = i < 3 ? FrmPerfAnn : FrmRoll;
        TxtTrune[i] = named(new QLineEdit(QString::fromLatin1(trunes[i]), holder),
                            QStringLiteral("TxtTrune%1").arg(i));
        LblTrune[i] = named(new QLabel(QString::fromLatin1(units[i]), holder),
                            QStringLiteral("LblTrune%1").arg(i));
        if (i < 3) {
            TxtTrune[i]->hide();
            LblTrune[i]->hide();
        }
    }

    // Controls other parts read with a fixed state.
    ChkInvest = check(this, QStringLiteral("ChkInvest"), "");
    ChkCurrCnv = check(this, QStringLiteral("ChkCurrCnv"), "");
    CboCurr = named(new QComboBox(this), QStringLiteral("CboCurr"));
    for (QWidget *w : std::initializer_list<QWidget *>{ChkInvest, ChkCurrCnv, CboCurr})
        w->hide();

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
