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
#include "platform/eventguard.h"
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
// At 96 dots per inch a pixel is 15 twips, so this height is 21 pixels, the option row above 17
// and the button below 25. Multiples of 15 convert without rounding at that resolution.
constexpr int EditH = 315;
constexpr int ButtonH = 375;
// Where a frame's first control starts below its caption, and the inner margin.
constexpr int FrameTopIn = 270;
// Used once as the left offset of a control in its frame and twice as a deduction from the frame's
// width: in a frame of 2550 twips an option gets 2550 - 2 * 120 = 2310.
constexpr int Margin = 120;
// The design widths of the left option column and of the right column.
constexpr int LeftDesignW = 2550;
// Both widths are lower limits. placeDesign() takes the larger of each and the need
// buildControls() measured from the captions, so a wider font widens the column instead of cutting
// text.
constexpr int RightDesignW = 2000;
// Characters of the portfolio list's rows that show without scrolling.
constexpr int ListChars = 66;

// A frame's caption on a label of its own, as the drawn captions of the other frames look.
void lookAsFrameCaption(QLabel *label)
{
    // nearestFamily() is asked for the family, so the code does not rely on Arial itself being
    // installed.
    QFont f(Common::nearestFamily(QStringLiteral("Arial")));
    f.setPointSizeF(9);
    label->setFont(f);
    // The label is placed at the top of its frame, at y 0. With its own background filled it
    // covers what the frame draws there, and no line runs through the caption text.
    label->setAutoFillBackground(true);
}

// The width a control asks for, in twips like the layout constants. The size hint follows the
// caption and the font, so both must be set before this is called.
int hintWidth(const QWidget *w)
{
    return Screen::pixelsToTwipsX(w->sizeHint().width());
}

} // namespace

// Creates the controls from one table, then sets what the table has no column for and measures the
// widths placeDesign() works with. It must run before placeDesign() and connectHandlers(), since
// both use the control pointers, and placeDesign() also reads m_leftNeed, m_rightNeed and the
// pixel width given to PfList here.
void DAZEntry::buildControls()
{
    // Shared by the portfolio list, the heading above it and the width calculation at the end. The
    // three must use the same font, or the columns of heading and rows drift apart and the list no
    // longer holds its ListChars characters.
    const QFont fixed = QFont(Common::FixedFontName(), 10);

    // The window's controls in their order of creation; placeDesign() places them.
    using K = Common::ControlKind;
    using S = Common::Start;
    // A row gives the pointer, the object name, the kind, the caption, the tip, the name of the
    // frame the control stands in, its start state and its help context id. OptAnn0, for example,
    // stands in FrmPerfAnn and has help id 3002. A row that names a frame comes after that frame's
    // own row; keep this order when adding controls. An ampersand in a caption marks the access
    // key.
    Common::buildControls(
        this,
        {
            {CmdOK, "CmdOK", K::Button, "Report", {}, "Click to cause report to be calculated."},
            {CmdAbort, "CmdAbort", K::Button, "&Refresh Dates", {}, {}, "", S::Hidden},
            // Esc is its key; a shown button would sit behind the portfolio frame.
            {CmdExit, "CmdExit", K::Button, "Exit", {}, {}, "", S::Hidden},
            {Gauge1, "Gauge1", K::Gauge, "", {}, {}, "", S::Hidden},
            {TxtDtSav, "TxtDtSav", K::Text, "", {}, {}, "", S::Hidden},
            // Left column: periods, report type, special reports, compounding, report design.
            {FrmPeriod, "FrmPeriod", K::Frame, "Period Returns", {}, {}, "", S::Hidden},
            {OptMonthly, "OptMonthly", K::Option, "&Monthly", {}, {}, "FrmPeriod"},
            {OptQuarterly, "OptQuarterly", K::Option, "&Quarterly", {}, {}, "FrmPeriod"},
            {OptYearly, "OptYearly", K::Option, "&Yearly", {}, {}, "FrmPeriod"},
            {OptSingle, "OptSingle", K::Option, "&Single", {}, {}, "FrmPeriod", S::Checked},
            {OptAll, "OptAll", K::Option, "&All", {}, {}, "FrmPeriod", S::Hidden},
            {ChkCal, "ChkCal", K::Check, "Calendar &Periods", {}, {}, "FrmPeriod", S::Disabled, 3},
            {FrmCum, "FrmCum", K::Frame, "", {}, {}, "FrmPeriod"},
            {FrmCumLbl, "FrmCumLbl", K::Label, " Cumulative Returns", {}, {}, "FrmCum"},
            {ChkCumBeg, "ChkCumBeg", K::Check, "&From Beginning Date", {}, {}, "FrmCum", {}, 3026},
            {ChkCumEnd, "ChkCumEnd", K::Check, "&To Ending Date", {}, {}, "FrmCum", {}, 3027},
            {FrmType, "FrmType", K::Frame, "Report Type"},
            {OptSummary, "OptSummary", K::Option, "&Summary", {}, {}, "FrmType", S::Checked},
            {OptDetail, "OptDetail", K::Option, "&Detail", {}, {}, "FrmType"},
            {FrmFormat, "FrmFormat", K::Frame, "Special Report", {}, {}, "", S::Hidden},
            {ChkExtended,
             "ChkExtended",
             K::Check,
             "E&xtended Report",
             {},
             {},
             "FrmFormat",
             {},
             3002},
            {ChkMult, "ChkMult", K::Check, "M&ulti-Year Report", {}, {}, "FrmFormat", {}, 3302},
            {ChkTrune,
             "ChkTrune",
             K::Check,
             "&Rolling Period Average",
             {},
             {},
             "FrmFormat",
             {},
             3090},
            {FrmPerfAnn, "FrmPerfAnn", K::Frame, "", {}, {}, "FrmFormat", S::Disabled},
            {FrmPerfAnnLbl, "FrmPerfAnnLbl", K::Label, " DAZ Annualization", {}, {}, "FrmPerfAnn"},
            {OptAnn[0], "OptAnn0", K::Option, "&No Periods", {}, {}, "FrmPerfAnn", {}, 3002},
            {OptAnn[1], "OptAnn1", K::Option, "Periods &>= 1 Year", {}, {}, "FrmPerfAnn", {}, 3002},
            {OptAnn[2], "OptAnn2", K::Option, "&All Periods", {}, {}, "FrmPerfAnn", {}, 3002},
            {FrmFreq, "FrmFreq", K::Frame, "Compound Frequency"},
            {OptDFreq, "OptDFreq", K::Option, "&Daily", {}, {}, "FrmFreq", {}, 3080},
            {OptAFreq, "OptAFreq", K::Option, "&Annually", {}, {}, "FrmFreq", S::Checked, 3080},
            {FrmDesign, "FrmDesign", K::Frame, "Report Design", {}, {}, "", S::Hidden},
            {ChkDesign[0], "ChkDesign0", K::Check, "S&ince", {}, {}, "FrmDesign", {}, 3003},
            {ChkDesign[1],
             "ChkDesign1",
             K::Check,
             "Last &Month",
             {},
             {},
             "FrmDesign",
             S::Checked,
             3003},
            {ChkDesign[2],
             "ChkDesign2",
             K::Check,
             "Last &Quarter",
             {},
             {},
             "FrmDesign",
             S::Checked,
             3003},
            {ChkDesign[3],
             "ChkDesign3",
             K::Check,
             "Year to &Date",
             {},
             {},
             "FrmDesign",
             S::Checked,
             3003},
            {ChkDesign[4],
             "ChkDesign4",
             K::Check,
             "&1 Year",
             {},
             {},
             "FrmDesign",
             S::Checked,
             3003},
            {ChkDesign[5],
             "ChkDesign5",
             K::Check,
             "&3 Year",
             {},
             {},
             "FrmDesign",
             S::Checked,
             3003},
            {ChkDesign[6],
             "ChkDesign6",
             K::Check,
             "&5 Year",
             {},
             {},
             "FrmDesign",
             S::Checked,
             3003},
            {ChkDesign[7],
             "ChkDesign7",
             K::Check,
             "1&0 Year",
             {},
             {},
             "FrmDesign",
             S::Checked,
             3003},
            {ChkDesign[8],
             "ChkDesign8",
             K::Check,
             "&Since Inception",
             {},
             "Include performance of portfolio since inception on report.",
             "FrmDesign",
             S::Checked,
             3003},
            {CboSinceDt, "CboSinceDt", K::Combo, "", {}, {}, "FrmDesign", S::Disabled},
            // Middle: the portfolio selection.
            {FrmPortf,
             "FrmPortf",
             K::Frame,
             "Portfolio Selection",
             {},
             "Select Portfolio by clicking on list entry, using Wild Card entry method or "
             "selecting Portfolio Group"},
            {OptPf[0], "OptPf0", K::Option, "&ID", {}, {}, "FrmPortf", S::Checked},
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
             "FrmWild",
             {},
             3101},
            {FrmPfGrp, "FrmPfGrp", K::Frame, "", {}, {}, "FrmPortf"},
            {FrmPfGrpLbl, "FrmPfGrpLbl", K::Label, " Portfolio Group", {}, {}, "FrmPfGrp"},
            {CboMac,
             "CboMac",
             K::EditCombo,
             "",
             {},
             "Up to 9 characters may be used for a Portfolio Group ID",
             "FrmPfGrp",
             S::maxLength(9),
             3102},
            {CmdNew, "CmdNew", K::Button, "&New", {}, {}, "FrmPfGrp", {}, 3102},
            {CmdSave, "CmdSave", K::Button, "&Save", {}, {}, "FrmPfGrp", S::Disabled, 3102},
            {CmdDel, "CmdDel", K::Button, "&Delete", {}, {}, "FrmPfGrp", S::Disabled, 3102},
            // The memo screen of the listings, below the portfolio frame.
            {FrmAmt, "FrmAmt", K::Frame, "Screen by Memo", {}, {}, "", S::Hidden},
            {ChkAmt, "ChkAmt", K::Check, "Sc&reen by Memo", {}, {}, "FrmAmt"},
            {OptMemo[0],
             "OptMemo0",
             K::Option,
             "Total Memo",
             {},
             "Memo is same as entry (not case sensitive)",
             "FrmAmt",
             S::Disabled | S::Hidden},
            {OptMemo[1],
             "OptMemo1",
             K::Option,
             "One String",
             {},
             "Memo includes text string entered (not case sensitive)",
             "FrmAmt",
             S::Disabled | S::Hidden},
            {OptMemo[2],
             "OptMemo2",
             K::Option,
             "String(s)",
             {},
             "Memo includes each text string entered (not case sensitive)",
             "FrmAmt",
             S::Disabled | S::Hidden},
            {TxtAmt[0], "TxtAmt0", K::Text, "", {}, {}, "FrmAmt", S::Disabled},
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
             "FrmBegDte",
             S::Hidden},
            {CboDt[1],
             "CboDt1",
             K::EditCombo,
             "",
             {},
             "List contains dates of Balance records of selected portfolios, limited to dates "
             "later than selected Beginning Date.",
             "FrmEndDte",
             S::Hidden},
            {TxtBegDte, "TxtBegDte", K::Text, "", {}, {}, "FrmBegDte", S::Hidden},
            {TxtEndDte, "TxtEndDte", K::Text, "", {}, {}, "FrmEndDte", S::Hidden},
            {VscBegDte, "VscBegDte", K::Own, "", {}, {}, "FrmBegDte", S::Hidden},
            {VscEndDte, "VscEndDte", K::Own, "", {}, {}, "FrmEndDte", S::Hidden},
            {FrmComp, "FrmComp", K::Frame, "", {}, {}, "", S::Disabled},
            {FrmCompLbl, "FrmCompLbl", K::Label, " Composite Report", {}, {}, "FrmComp"},
            {ChkComp[0],
             "ChkComp0",
             K::Check,
             "Sho&w Each Portfolio",
             {},
             {},
             "FrmComp",
             S::Disabled,
             3025},
            {ChkComp[1],
             "ChkComp1",
             K::Check,
             "Com&posite Only",
             {},
             {},
             "FrmComp",
             S::Disabled,
             3025},
            {ChkDisp,
             "ChkDisp",
             K::Check,
             "&Incl. Dispersion Calc",
             {},
             {},
             "FrmComp",
             S::Disabled},
            {FrmWidth,
             "FrmWidth",
             K::Frame,
             "Report Width",
             {},
             "132-column report available for After Tax non-Extended report only."},
            {Opt80, "Opt80", K::Option, "&80 characters", {}, {}, "FrmWidth", S::Checked, 3050},
            {Opt132, "Opt132", K::Option, "13&2 characters", {}, {}, "FrmWidth", {}, 3050},
            {FrmPrt, "FrmPrt", K::Frame, "Report Mode"},
            {OptPrt[0], "OptPrt0", K::Option, "Displa&y", {}, {}, "FrmPrt", S::Checked},
            {OptPrt[1], "OptPrt1", K::Option, "&Print", {}, {}, "FrmPrt"},
            {ChkTax, "ChkTax", K::Check, "Before/After &Tax", {}, {}, "", {}, 3060},
            {ChkFees, "ChkFees", K::Check, "Net of &Fees", {}, {}, "", {}, 3070},
            {ChkCents, "ChkCents", K::Check, "&Include Cents", {}, {}, "", S::Checked, 3071},
            {FrmType1, "FrmType1", K::Frame, "Type", {}, {}, "", S::Hidden},
            {CboType, "CboType", K::Combo, "", {}, "Select record type.", "FrmType1"},
            {FrmRoll, "FrmRoll", K::Frame, "Period Length", {}, {}, "", S::Hidden},
            // The rolling lengths: boxes 0-2 in the annualization frame, 3-5 in the graph's.
            {TxtTrune[0], "TxtTrune0", K::Text, "Y", {}, {}, "FrmPerfAnn", S::Hidden},
            {LblTrune[0], "LblTrune0", K::Label, "Years", {}, {}, "FrmPerfAnn", S::Hidden},
            {TxtTrune[1], "TxtTrune1", K::Text, "Q", {}, {}, "FrmPerfAnn", S::Hidden},
            {LblTrune[1], "LblTrune1", K::Label, "Quarters", {}, {}, "FrmPerfAnn", S::Hidden},
            {TxtTrune[2], "TxtTrune2", K::Text, "M", {}, {}, "FrmPerfAnn", S::Hidden},
            {LblTrune[2], "LblTrune2", K::Label, "Months", {}, {}, "FrmPerfAnn", S::Hidden},
            {TxtTrune[3], "TxtTrune3", K::Text, "", {}, {}, "FrmRoll"},
            {LblTrune[3], "LblTrune3", K::Label, "Months", {}, {}, "FrmRoll"},
            {TxtTrune[4], "TxtTrune4", K::Text, "", {}, {}, "FrmRoll"},
            {LblTrune[4], "LblTrune4", K::Label, "Quarters", {}, {}, "FrmRoll"},
            {TxtTrune[5], "TxtTrune5", K::Text, "", {}, {}, "FrmRoll"},
            {LblTrune[5], "LblTrune5", K::Label, "Years", {}, {}, "FrmRoll"},
            // Controls other parts read with a fixed state.
            {ChkInvest, "ChkInvest", K::Check, "", {}, {}, "", S::Hidden},
            {ChkCurrCnv, "ChkCurrCnv", K::Check, "", {}, {}, "", S::Hidden},
            {CboCurr, "CboCurr", K::Combo, "", {}, {}, "", S::Hidden},
        });

    // The rest of their design states.
    CmdOK->setDefault(true);
    // In a dialog, Qt makes an autoDefault button the default one while it has the focus. CmdOK
    // keeps the property, while CmdExit and the three group buttons below lose it, so that moving
    // the focus to one of them does not take the Enter key away from the report button.
    CmdOK->setAutoDefault(true);
    CmdExit->setAutoDefault(false);
    // The gauge shows its bar alone, without the percentage text a QProgressBar draws by default.
    Gauge1->setTextVisible(false);
    // The heading separates its column titles with spaces, so they stand above the right columns
    // when it has the same fixed-width font as the rows.
    LblList->setFont(fixed);
    PfList->setFont(fixed);
    // This mode gives the Ctrl and Shift selection that the list's tip describes; a plain click
    // replaces the selection.
    PfList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list is made wide enough for ListChars characters, so it goes without a horizontal bar.
    // The vertical bar is kept visible even for a short list, because its width is part of the
    // calculated list width and the text area must not change with the number of rows.
    PfList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PfList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A row longer than the list is cut at the edge. With eliding on, Qt would replace its end
    // with dots.
    PfList->setTextElideMode(Qt::ElideNone);
    for (QPushButton *b : {CmdNew, CmdSave, CmdDel})
        b->setAutoDefault(false);
    // The captions drawn on labels of their own, as the drawn captions of the other frames look.
    for (QLabel *caption : {FrmCumLbl, FrmPerfAnnLbl, FrmWildLbl, FrmPfGrpLbl, FrmCompLbl})
        lookAsFrameCaption(caption);

    // placeDesign() gives this frame the same top left corner as FrmPeriod. The filled background
    // keeps what lies beneath it from showing through when the two overlap.
    FrmDesign->setAutoFillBackground(true);
    // The filter goes on the two plain date boxes; the date combos CboDt get none here.
    for (QLineEdit *box : {TxtBegDte, TxtEndDte})
        Common::installKeyFilter(box, Common::KeyDate);
    // Covers the six length boxes, those of the annualization frame and those of the rolling
    // graph. The first three already hold their design texts Y, Q and M, which the table set
    // before the filter was installed.
    for (QLineEdit *box : TxtTrune)
        Common::installKeyFilter(box, Common::KeyWholeNumber);

    // Each control's own help context id, as its row gives it; the layouts of the modes change
    // several.
    for (QWidget *control : findChildren<QWidget *>())
        if (const int help = Common::controlHelp(control))
            m_ownHelp[control] = help;

    // What the texts of the two outer columns need, so that no caption is cut.
    for (QWidget *w :
         std::initializer_list<QWidget *>{OptMonthly, OptQuarterly, OptYearly, OptSingle, ChkCal,
                                          OptSummary, OptDetail, ChkExtended, ChkMult, ChkTrune})
        m_leftNeed = std::max(m_leftNeed, hintWidth(w) + 2 * Margin + 30);
    // These get 180 twips more because the cumulative and annualization frames are that much
    // narrower than the column. An option with a hint of 2400 needs 2400 + 240 + 180 = 2820;
    // placeDesign() then makes the annualization frame 2640 wide and the option 2640 - 240 = 2400,
    // exactly its hint. Change this sum together with cumW and annW there.
    for (QWidget *w : std::initializer_list<QWidget *>{ChkCumBeg, ChkCumEnd, OptAnn[0], OptAnn[1],
                                                       OptAnn[2], ChkDesign[8], ChkDesign[5]})
        m_leftNeed = std::max(m_leftNeed, hintWidth(w) + 2 * Margin + 180);
    // Matches innerW in placeDesign(), which is the column width less two margins. ChkTax, ChkFees
    // and ChkCents stand outside a frame and get the full column width, so for them the sum leaves
    // room to spare.
    for (QWidget *w : std::initializer_list<QWidget *>{ChkComp[0], ChkComp[1], Opt80, Opt132,
                                                       ChkTax, ChkFees, ChkCents})
        m_rightNeed = std::max(m_rightNeed, hintWidth(w) + 2 * Margin);
    // Metrics of the same font the list was given above.
    const QFontMetrics listFont(fixed);
    // In a fixed-width font the letter M is as wide as any other character, so a run of ListChars
    // of them measures the row text. The vertical bar, the frame's line on both sides and 4 spare
    // pixels are added, since they take their space from the same widget width.
    const int listPixels = listFont.horizontalAdvance(QString(ListChars, QLatin1Char('M'))) +
                           PfList->verticalScrollBar()->sizeHint().width() +
                           2 * PfList->frameWidth() + 4;
    // Only the width counts here. placeDesign() reads it back as listW and builds the portfolio
    // frame and the right column around it; the height is replaced there.
    PfList->resize(listPixels, PfList->height());
}

// Every control where the design puts it; the layouts of the modes move them from here.
void DAZEntry::placeDesign()
{
    // Frames are placed after their contents, because their heights come from the bottom edges of
    // the controls inside. Positions within a frame count from the frame's own corner, while those
    // of the outer frames count from the window's. The order of the calls therefore matters:
    // bottomOf() and rightOf() must find controls that already have their place.
    const int leftW = std::max(LeftDesignW, m_leftNeed);
    const int rightW = std::max(RightDesignW, m_rightNeed);
    const int optW = leftW - 2 * Margin;

    // Left column.
    int y = FrameTopIn;
    // With FrameTopIn 270 and RowH 255 the options start at 270, 525, 780 and 1035. Afterwards y
    // is 1290, the bottom of the last one, and ChkCal goes 30 below it.
    for (QRadioButton *o : {OptMonthly, OptQuarterly, OptYearly, OptSingle}) {
        place(o, Margin, y, optW, RowH);
        y += RowH;
    }
    // Shares the row of OptSingle, set off to the right. It starts hidden, and the two lie over
    // each other because OptSingle takes the full option width.
    place(OptAll, Margin + 1100, ctlTop(OptSingle), 750, RowH);
    place(ChkCal, Margin, y + 30, optW, RowH);
    // Leaves 90 twips on either side within FrmPeriod, which is why the frame below starts at 90.
    const int cumW = leftW - 180;
    // Two check box rows below the caption and 90 twips at the bottom make 270 + 2 * 255 + 90 =
    // 870.
    place(FrmCum, 90, bottomOf(ChkCal) + 60, cumW, FrameTopIn + 2 * RowH + 90);
    place(FrmCumLbl, 105, 0, cumW - 210, 240);
    place(ChkCumBeg, 90, FrameTopIn, cumW - 180, RowH);
    place(ChkCumEnd, 90, FrameTopIn + RowH, cumW - 180, RowH);
    // The frame's height is the bottom of its last child plus 90, so rows added above FrmCum make
    // it grow, and the frames below it in the column move down with it.
    place(FrmPeriod, ColLeft, 60, leftW, bottomOf(FrmCum) + 90);

    place(OptSummary, Margin, FrameTopIn, optW, RowH);
    place(OptDetail, Margin, FrameTopIn + RowH, optW, RowH);
    place(FrmType, ColLeft, bottomOf(FrmPeriod) + 30, leftW, FrameTopIn + 2 * RowH + 90);

    place(ChkExtended, Margin, FrameTopIn, optW, RowH);
    place(ChkMult, Margin, FrameTopIn + RowH, optW, RowH);
    place(ChkTrune, Margin, FrameTopIn + 2 * RowH, optW, RowH);
    // The same inset as the cumulative frame. The 180 twips are also part of the need measured in
    // buildControls().
    const int annW = leftW - 180;
    place(FrmPerfAnnLbl, 105, 0, annW - 210, 240);
    // Each pass places two alternatives over the same area: an annualization option, and a rolling
    // length box with its label. The boxes and labels start hidden. Since a box is taller than an
    // option row and TruneGap is added, the two sets do not keep step line by line.
    for (int i = 0; i < 3; ++i) {
        place(OptAnn[i], Margin, FrameTopIn + i * RowH, annW - 2 * Margin, RowH);
        const int boxTop = FrameTopIn + i * (EditH + TruneGap);
        place(TxtTrune[i], 90, boxTop, 450, EditH);
        // The label is lower than the box, so half the difference centres it: (315 - 255) / 2
        // moves it down by 30 twips.
        place(LblTrune[i], 600, boxTop + (EditH - RowH) / 2, annW - 690, RowH);
    }
    // Sized for the three length boxes with two gaps between them, the taller of the two sets, so
    // that the frame holds either one.
    place(FrmPerfAnn, 90, bottomOf(ChkTrune) + 60, annW,
          FrameTopIn + 3 * EditH + 2 * TruneGap + 60);
    // Its height follows from FrmPerfAnn, so that frame has to be placed first. FrmFreq in turn
    // hangs below this one.
    place(FrmFormat, ColLeft, bottomOf(FrmType) + 30, leftW, bottomOf(FrmPerfAnn) + 60);

    // The first option takes the width of its own text plus 60 for slack, and the second takes the
    // rest of the line, ending 60 twips before the frame's right edge.
    place(OptDFreq, Margin, FrameTopIn, hintWidth(OptDFreq) + 60, RowH);
    place(OptAFreq, rightOf(OptDFreq), FrameTopIn, leftW - rightOf(OptDFreq) - 60, RowH);
    place(FrmFreq, ColLeft, bottomOf(FrmFormat) + 30, leftW, FrameTopIn + RowH + 90);

    place(ChkDesign[0], Margin, FrameTopIn, 765, RowH);
    // Starts at 920, just right of the 765 wide check box, and its width of leftW - 1040 ends it
    // one margin before the frame's edge: 920 + leftW - 1040 = leftW - 120.
    place(CboSinceDt, Margin + 800, FrameTopIn, leftW - 1040, EditH);
    // Box 0 shares the first row with the date combo, so the others start on the second. The last
    // one, box 8, is at 270 + 8 * 255 = 2310 and ends at 2565.
    for (int i = 1; i < 9; ++i)
        place(ChkDesign[i], Margin, FrameTopIn + i * RowH, optW, RowH);
    // Lies over the place of FrmPeriod; both frames start hidden. The height covers the nine rows
    // and 105 twips below them.
    place(FrmDesign, ColLeft, ctlTop(FrmPeriod), leftW, FrameTopIn + 9 * RowH + 105);

    // The portfolio frame.
    const int listW = Screen::pixelsToTwipsX(PfList->width());
    const int portfLeft = rightOf(FrmFormat) + 60;
    place(OptPf[0], Margin, FrameTopIn, 800, RowH);
    place(OptPf[1], Margin + 900, FrameTopIn, 1100, RowH);
    place(OptPf[2], Margin + 2100, FrameTopIn, hintWidth(OptPf[2]) + 60, RowH);
    // The heading is as wide as the list and starts at the same left edge, so its column titles
    // line up with the rows.
    place(LblList, Margin, bottomOf(OptPf[0]) + 90, listW, 240);
    place(PfList, Margin, bottomOf(LblList) + 30, listW, 2400);
    const int wildW = 2100;
    place(FrmWildLbl, 105, 0, wildW - 210, 240);
    place(TxtWild, Margin, FrameTopIn, wildW - 2 * Margin, EditH);
    place(FrmWild, Margin, bottomOf(PfList) + 60, wildW, FrameTopIn + EditH + 105);
    // The group frame gets what the wild card frame and a gap of 60 leave of the list's width. The
    // two frames together end flush with the list's right edge.
    const int grpW = listW - wildW - 60;
    // What remains beside the 1560 wide combo, the two margins and a gap of 30 before each button
    // is split in three. A frame of 4890 gives (4890 - 1560 - 240 - 90) / 3 = 1000 for each
    // button. Whole-number division may leave up to two twips unused at the right.
    const int buttonW = (grpW - 1560 - 2 * Margin - 3 * 30) / 3;
    place(FrmPfGrpLbl, 105, 0, grpW - 210, 240);
    place(CboMac, Margin, FrameTopIn, 1560, EditH);
    int x = rightOf(CboMac) + 30;
    for (QPushButton *b : {CmdNew, CmdSave, CmdDel}) {
        place(b, x, FrameTopIn, buttonW, EditH);
        x += buttonW + 30;
    }
    // Takes its top and height from FrmWild, so the two frames stay level if the wild card frame
    // changes.
    place(FrmPfGrp, Margin + wildW + 60, ctlTop(FrmWild), grpW, ctlHeight(FrmWild));
    place(FrmPortf, portfLeft, 60, listW + 2 * Margin, bottomOf(FrmWild) + 90);
    place(CmdExit, portfLeft, 60, 900, ButtonH);

    // The memo screen (placed below the portfolio frame by the listing layouts).
    place(ChkAmt, Margin, FrameTopIn, 2400, 270);
    // The options start at 120, 1620 and 3120, directly below the check box. A caption needing
    // more than 1440 twips, with the 60 added here, would run into the next option.
    for (int i = 0; i < 3; ++i)
        place(OptMemo[i], Margin + i * 1500, bottomOf(ChkAmt), hintWidth(OptMemo[i]) + 60, RowH);
    place(TxtAmt[0], Margin, bottomOf(OptMemo[0]) + 30, listW, EditH);
    place(TxtAmt[1], Margin, bottomOf(TxtAmt[0]) + 30, listW, EditH);
    place(FrmAmt, portfLeft, bottomOf(FrmPortf) + 30, ctlWidth(FrmPortf), bottomOf(TxtAmt[0]) + 90);

    // Right column.
    const int colRight = rightOf(FrmPortf) + 60;
    const int innerW = rightW - 2 * Margin;
    // Aligned to the right edge of the column, so it moves outward when the column is widened.
    place(CmdOK, colRight + rightW - 855, 120, 855, ButtonH);
    place(CmdAbort, colRight, 120, 1300, ButtonH);
    const int dateH = FrameTopIn + EditH + 105;
    // The date combos, and the text boxes with their arrows below, share the same place in the two
    // date frames and start hidden. A layout has to show one kind or the other, not both.
    place(CboDt[0], Margin, FrameTopIn, innerW, EditH);
    place(CboDt[1], Margin, FrameTopIn, innerW, EditH);
    place(TxtBegDte, Margin, FrameTopIn, 1300, EditH);
    place(TxtEndDte, Margin, FrameTopIn, 1300, EditH);
    // The arrows join the right edge of their text box without a gap and have its height, so the
    // pair looks like one control.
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
    // Print is the upper line and Display the lower one, the reverse of their indexes.
    place(OptPrt[1], Margin, FrameTopIn, hintWidth(OptPrt[1]) + 60, RowH);
    place(OptPrt[0], Margin, FrameTopIn + RowH, hintWidth(OptPrt[0]) + 60, RowH);
    place(FrmPrt, colRight, bottomOf(FrmWidth) + 30, rightW, FrameTopIn + 2 * RowH + 90);
    place(ChkTax, colRight, bottomOf(FrmPrt) + 30, rightW, RowH);
    place(ChkFees, colRight, bottomOf(ChkTax), rightW, RowH);
    place(ChkCents, colRight, bottomOf(ChkFees), rightW, RowH);
    place(Gauge1, colRight, bottomOf(ChkCents) + 30, rightW, RowH);
    place(CboType, Margin, FrameTopIn, innerW, EditH);
    // This frame and FrmRoll start near the bottom of FrmEndDte and so lie over the composite
    // frame. Both are hidden at the start, and a layout that shows one has to clear the space
    // beneath it.
    place(FrmType1, colRight, bottomOf(FrmEndDte), rightW, dateH);
    for (int i = 3; i < 6; ++i) {
        const int boxTop = FrameTopIn + (i - 3) * (EditH + TruneGap);
        place(TxtTrune[i], 90, boxTop, 450, EditH);
        // The graph's labels are indexed in the opposite direction to its boxes. Box 3 gets label
        // 5, Years; box 4 gets label 4, Quarters; box 5 gets label 3, Months. From top to bottom
        // the units are thus the same as for boxes 0 to 2.
        place(LblTrune[8 - i], 600, boxTop + (EditH - RowH) / 2, rightW - 690, RowH);
    }
    place(FrmRoll, colRight, bottomOf(FrmEndDte) + 60, rightW,
          FrameTopIn + 3 * EditH + 2 * TruneGap + 60);

    // These three stay hidden and are read for their state; the corner of the window merely gives
    // them some geometry.
    place(ChkInvest, 0, 0, 100, RowH);
    place(ChkCurrCnv, 0, 0, 100, RowH);
    place(CboCurr, 0, 0, 100, EditH);
    // The width ends ColLeft beyond the right column, the same margin as at the left. The height
    // follows the last frame of the left column, so longer content in the other columns does not
    // enlarge the window here.
    resize(Screen::twipsToPixelsX(colRight + rightW + ColLeft),
           Screen::twipsToPixelsY(bottomOf(FrmFreq) + 60));
}

// The same maximum placeDesign() uses as rightW, for code that has to lay out the right column
// again. Keep the two expressions equal, or the column changes width between layouts.
int DAZEntry::rightColumnNeed() const
{
    return std::max(RightDesignW, m_rightNeed);
}

// Needs the controls of buildControls() to exist. The Checked states given in that table were set
// before these connections, so they run no handler: RptWidth, CmpdFreq, CmpdDays and InclCents do
// not get their first values from here. Each slot is wrapped by EventGuard::guarded(); wrap new
// ones in the same way.
void DAZEntry::connectHandlers()
{
    connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdOK_Click(); }));
    connect(CmdAbort, &QPushButton::clicked, this,
            EventGuard::guarded([this] { CmdAbort_Click(); }));
    connect(CmdExit, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdExit_Click(); }));
    // Sent for a change made with the mouse, with the keys or by code, so changing the selection
    // in code also runs PfList_Click() unless the signals are blocked.
    connect(PfList, &QListWidget::itemSelectionChanged, this,
            EventGuard::guarded([this] { PfList_Click(); }));
    connect(PfList, &QListWidget::itemDoubleClicked, this,
            EventGuard::guarded([this] { PfList_DblClick(); }));
    // activated comes from a choice by the user, even of the entry already shown, and not from
    // setCurrentIndex(). Code that sets a date has to run what follows from it by itself.
    for (int i = 0; i < 2; ++i)
        connect(CboDt[i], &QComboBox::activated, this,
                EventGuard::guarded([this, i] { CboDt_Click(i); }));
    // clicked, unlike the toggled signal used further down, is not sent by setChecked(). Switching
    // the list order in code therefore does not run OptPf_Click().
    for (int i = 0; i < 3; ++i)
        connect(OptPf[i], &QRadioButton::clicked, this,
                EventGuard::guarded([this, i] { OptPf_Click(i); }));
    // Sent for typed text and for setText() alike, so clearing the box in code runs the handler
    // too.
    connect(TxtWild, &QLineEdit::textChanged, this,
            EventGuard::guarded([this] { TxtWild_Change(); }));

    // Check boxes and option buttons run their handler on every change of their value, by the
    // user or by code, once per change.
    const auto onCheck = [this](QAbstractButton *box, void (DAZEntry::*handler)()) {
        // toggled is sent when the value really changes. Setting a box to the state it already has
        // runs nothing, so code cannot use that to force a refresh.
        connect(box, &QAbstractButton::toggled, this,
                EventGuard::guarded([this, handler] { (this->*handler)(); }));
    };
    // Choosing one option of a group toggles two buttons, the old one off and the new one on.
    // Acting on the one switched on runs a single handler per choice. The handler is copied into
    // the slot, so the temporary function objects passed below may go out of scope.
    const auto onSelect = [this](QAbstractButton *button, const std::function<void()> &handler) {
        connect(button, &QAbstractButton::toggled, this, EventGuard::guarded([handler](bool on) {
                    if (on)
                        handler();
                }));
    };
    onCheck(ChkTax, &DAZEntry::ChkTax_Click);
    // The box is read elsewhere; here a change just moves the help context, to 3070 or 2905 in the
    // two modes named. In the other modes the context stays as it was.
    connect(ChkFees, &QAbstractButton::toggled, this, EventGuard::guarded([this] {
                if (m_mode == Mode::DAZ)
                    helpContext = 3070;
                else if (m_mode == Mode::PfGainLoss)
                    helpContext = 2905;
            }));
    // Keeps the shared flag equal to the box, in both directions.
    connect(ChkCents, &QAbstractButton::toggled, this,
            EventGuard::guarded([](bool on) { InclCents = on; }));
    for (int i = 0; i < 2; ++i)
        connect(ChkComp[i], &QAbstractButton::toggled, this,
                EventGuard::guarded([this, i] { ChkComp_Click(i); }));
    // Each of the two boxes hands over the other one, so a single handler can serve the pair.
    connect(ChkCumBeg, &QAbstractButton::toggled, this,
            EventGuard::guarded([this] { ChkCum_Click(ChkCumEnd); }));
    connect(ChkCumEnd, &QAbstractButton::toggled, this,
            EventGuard::guarded([this] { ChkCum_Click(ChkCumBeg); }));
    onCheck(ChkExtended, &DAZEntry::ChkExtended_Click);
    onCheck(ChkMult, &DAZEntry::ChkMult_Click);
    onCheck(ChkTrune, &DAZEntry::ChkTrune_Click);
    onCheck(ChkAmt, &DAZEntry::ChkAmt_Click);
    // Also sent when code changes the index. Adding the first item to an empty combo moves the
    // index from -1 to 0 and so already runs the handler while the list is being filled.
    connect(CboType, &QComboBox::currentIndexChanged, this,
            EventGuard::guarded([this] { CboType_Click(); }));
    // The value 4 continues the numbers 1 to 3 that the monthly, quarterly and yearly options pass
    // to OptPeriod_Click().
    onSelect(OptAll, [] { PerFreq = 4; });
    onSelect(Opt80, [] { RptWidth = 80; });
    onSelect(Opt132, [] { RptWidth = 132; });
    // CmpdFreq and CmpdDays describe the same choice and have to change together. 365.25 is the
    // average length of a year with one leap year in four: (3 * 365 + 366) / 4.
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
        // Choosing a way to match puts the cursor in the first memo box, ready for typing.
        onSelect(OptMemo[i], [this] { TxtAmt[0]->setFocus(); });
    }
    onSelect(OptSummary, [this] { Chk132(); });
    onSelect(OptDetail, [this] { OptDetail_Click(); });
    onSelect(OptSingle, [this] { OptSingle_Click(); });
    onSelect(OptMonthly, [this] { OptPeriod_Click(1); });
    onSelect(OptQuarterly, [this] { OptPeriod_Click(2); });
    onSelect(OptYearly, [this] { OptPeriod_Click(3); });
    // textChanged reports changes by the user and by code, textEdited just those by the user, so
    // TxtTrune_Edited() can hold what must not run when the program fills a box. Typing runs both
    // handlers.
    for (int i = 0; i < 6; ++i) {
        connect(TxtTrune[i], &QLineEdit::textChanged, this,
                EventGuard::guarded([this, i] { TxtTrune_Change(i); }));
        connect(TxtTrune[i], &QLineEdit::textEdited, this,
                EventGuard::guarded([this, i] { TxtTrune_Edited(i); }));
        TxtTrune[i]->installEventFilter(this);
    }

    // Choosing a different entry from the list also changes the edit text, so CboMac_Change() runs
    // in that case as well as CboMac_Click(). Changes must allow for both running on one choice.
    connect(CboMac, &QComboBox::editTextChanged, this,
            EventGuard::guarded([this] { CboMac_Change(); }));
    connect(CboMac, &QComboBox::activated, this, EventGuard::guarded([this] { CboMac_Click(); }));
    connect(CmdNew, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdNew_Click(); }));
    connect(CmdSave, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdSave_Click(); }));
    connect(CmdDel, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdDel_Click(); }));

    connect(VscBegDte, &UpDown::upClick, this, EventGuard::guarded([this] {
                if (!InSetup)
                    stepTypedDate(TxtBegDte, 1);
            }));
    connect(VscBegDte, &UpDown::downClick, this,
            EventGuard::guarded([this] { stepTypedDate(TxtBegDte, -1); }));
    connect(VscEndDte, &UpDown::upClick, this,
            EventGuard::guarded([this] { stepTypedDate(TxtEndDte, 1); }));
    connect(VscEndDte, &UpDown::downClick, this,
            EventGuard::guarded([this] { stepTypedDate(TxtEndDte, -1); }));

    // Focus changes keep the help context; a few controls have more to do on focus and keys.
    for (QWidget *control : Common::formControls(this))
        control->installEventFilter(this);
    // In an editable combo the inner line edit receives the focus and the keys, so a filter on the
    // combo alone would miss them. Qt returns null here for a combo that is not editable, hence
    // the test. For a box that already has this filter, such as those of TxtTrune, installing it
    // again does not make it run twice.
    if (CboMac->lineEdit())
        CboMac->lineEdit()->installEventFilter(this);
    for (QComboBox *combo : CboDt)
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
}
