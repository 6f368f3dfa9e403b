// The report entry window's screens for its function codes, the sizing of the window and its
// portfolio list, and the typed dates of the listing and export modes.
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "common/ui/datelists.h"
#include "common/ui/formlook.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "entry/ui/dazentry_p.h"
#include "platform/clock.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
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
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

using namespace EntryLayout;

namespace {

// Zero means that no test size is set and the real screen counts. Both values belong to the file,
// not to a window, so a size set through setScreenForTest applies to every DAZEntry until it is
// changed.
int s_screenW = 0;
int s_screenH = 0;

int px(int pixels)
{
    // Converts with the vertical twips-per-pixel factor, and SetGraphRet uses it for widths as
    // well. At 15 twips per pixel, px(4) gives 60.
    return pixels * Screen::TppY();
}

int hintWidth(const QWidget *w)
{
    // The width a control needs for its present caption and font, in twips. A caption has to be
    // changed before this is called, or the old one is measured.
    return Screen::pixelsToTwipsX(w->sizeHint().width());
}

// A frame's caption: its drawn label follows.
void setFrameCaption(QWidget *form, QGroupBox *frame, const QString &from, const QString &to)
{
    // The frame's own title changes only if it still reads as the old caption, so a second call
    // with the same arguments leaves it alone.
    acctTypes::ReplaceLblCaption(form, from, to);
    if (frame->title().trimmed() == from)
        frame->setTitle(to);
    // The drawn label carries the caption with one blank on each side. Its size is fitted again
    // because the new caption may be longer than the old one and would be cut off.
    const QString drawn = QLatin1Char(' ') + to + QLatin1Char(' ');
    for (QLabel *label : frame->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->text() == drawn)
            label->adjustSize();
}

void typedDateMessage()
{
    Messages::show(QStringLiteral("Invalid Date Entry"), Messages::OkOnly, Messages::Exclamation);
}

} // namespace

void DAZEntry::setScreenForTest(int widthTwips, int heightTwips)
{
    // Setting 0 for a dimension brings back the size of the real screen.
    s_screenW = widthTwips;
    s_screenH = heightTwips;
}

int DAZEntry::screenHeight() const
{
    // The test size comes first, then the screen the window is on, and ScreenH serves when there
    // is no screen at all. screenWidth follows the same order.
    if (s_screenH > 0)
        return s_screenH;
    const QScreen *s = screen();
    return s ? Screen::pixelsToTwipsY(s->geometry().height()) : ScreenH;
}

int DAZEntry::screenWidth() const
{
    if (s_screenW > 0)
        return s_screenW;
    const QScreen *s = screen();
    return s ? Screen::pixelsToTwipsX(s->geometry().width()) : ScreenW;
}

// ---------------------------------------------------------------------------------------------
// Mode layouts

void DAZEntry::SetDAZ()
{
    // These ids are what setHelpFromFocus looks up as a control's own help, so they must be in
    // place before the user moves the focus.
    m_ownHelp[ChkTax] = 3060;
    for (QWidget *w :
         std::initializer_list<QWidget *>{OptMonthly, OptQuarterly, OptSingle, OptYearly})
        m_ownHelp[w] = 3020;
    m_ownHelp[OptSummary] = m_ownHelp[OptDetail] = 3030;
    m_ownHelp[CboDt[0]] = m_ownHelp[CboDt[1]] = 3035;
    m_ownHelp[PfList] = 3040;
    m_ownHelp[CboMac] = 3102;
    m_ownHelp[CmdDel] = m_ownHelp[CmdNew] = m_ownHelp[CmdSave] = 3041;
    m_ownHelp[Opt80] = m_ownHelp[Opt132] = 3050;
    m_ownHelp[ChkFees] = 3070;
    m_ownHelp[OptPrt[0]] = m_ownHelp[OptPrt[1]] = 3084;

    // Left column, portfolio frame, right column.
    for (QWidget *w :
         std::initializer_list<QWidget *>{FrmPeriod, FrmType, FrmDesign, FrmFormat, FrmFreq})
        setLeft(w, ColLeft);
    // The columns depend on each other from left to right: FrmFormat must be in place before the
    // portfolio frame, and that frame before ColRight is taken from its right edge.
    setLeft(FrmPortf, rightOf(FrmFormat) + 60);
    ColRight = rightOf(FrmPortf) + 60;
    for (QWidget *w : std::initializer_list<QWidget *>{
             ChkFees, ChkCents, ChkTax, FrmBegDte, FrmEndDte, FrmComp, FrmWidth, FrmPrt, Gauge1})
        setLeft(w, ColRight);
    setTop(FrmPeriod, 60);
    // This height is provisional. It is set again further down, once FrmPerfAnn has been moved
    // below ChkTrune, and FrmFreq is then placed anew.
    setHeight(FrmFormat, bottomOf(FrmPerfAnn) + 60);
    // Each call reads the bottom edge of the control above, so a stack must be placed from top to
    // bottom. When one control changes its height, those below it have to be placed again.
    below(FrmType, FrmPeriod, 30);
    below(FrmFormat, FrmType, 30);
    below(FrmFreq, FrmFormat, 30);
    below(FrmComp, FrmEndDte, 30);
    below(FrmWidth, FrmComp, 30);
    below(FrmPrt, FrmWidth, 30);
    below(ChkTax, FrmPrt, 30);
    below(ChkFees, ChkTax, 0);
    below(ChkCents, ChkFees, 0);

    const int leftW = ctlWidth(FrmFormat);
    for (QWidget *w : std::initializer_list<QWidget *>{FrmPeriod, FrmType, FrmDesign, FrmFreq})
        setWidth(w, leftW);
    setWidth(FrmCum, ctlWidth(FrmPeriod) - 2 * ctlLeft(FrmCum));
    // The right column takes one common width, large enough for what its controls need; the
    // combos, the gauge and the buttons are then fitted to it.
    const int rightW = rightColumnNeed();
    for (QWidget *w : std::initializer_list<QWidget *>{FrmBegDte, FrmEndDte, FrmComp, FrmWidth,
                                                       FrmPrt, ChkTax, ChkFees, ChkCents})
        setWidth(w, rightW);
    setWidth(Gauge1, ctlWidth(FrmComp));
    for (QComboBox *combo : CboDt)
        setWidth(combo, rightW - 2 * ctlLeft(combo));

    setLeft(OptAFreq, rightOf(OptDFreq));
    // "&Print" and, at the frame's right end, "Displa&y" on one line.
    setTop(OptPrt[0], ctlTop(OptPrt[1]));
    // The option is aligned to the frame's right end with 30 twips to spare: in a column of 2400
    // with an option 900 wide it starts at 1470.
    setLeft(OptPrt[0], rightW - ctlWidth(OptPrt[0]) - 30);
    setHeight(FrmPrt, bottomOf(OptPrt[1]) + 90);
    // FrmPrt has just got a new height, so the check boxes below it are stacked a second time.
    below(ChkTax, FrmPrt, 30);
    below(ChkFees, ChkTax, 0);
    below(ChkCents, ChkFees, 0);
    // The gauge goes at the foot of the column, below the check boxes: over "Before/After Tax"
    // a full bar looked like a selected row on the check box.
    below(Gauge1, ChkCents, 30);
    setLeft(CmdOK, rightOf(FrmBegDte) - ctlWidth(CmdOK));
    setTop(CmdAbort, ctlTop(CmdOK));
    setLeft(CmdAbort, ctlLeft(FrmBegDte));

    FrmFormat->show();
    FrmPeriod->show();
    CboDt[0]->show();
    CboDt[1]->show();
    Common::EnableFrameOpts(this, FrmCum, false);
    // Only now does the format frame get its final height, measured from FrmPerfAnn in its new
    // place, and FrmFreq moves along with it.
    setTop(FrmPerfAnn, bottomOf(ChkTrune) + 60);
    setHeight(FrmFormat, bottomOf(FrmPerfAnn) + 60);
    below(FrmFreq, FrmFormat, 30);

    // The portfolio frame is first drawn down to the foot of ChkTax. SetPfListHeight then sizes
    // list and frame by the screen, and applyHeightRule must follow, as it fixes the window's
    // height from the finished layout.
    FitPfFrame(bottomOf(ChkTax));
    SetChkDesTop();
    SetPfListHeight(PfList);
    Common::StretchForm(this, 1000);
    applyHeightRule(bottomOf(FrmFreq) + CaptionH + 2 * BorderW + 60);
    // This comes last because stretching the form and sizing the window can shift the length boxes
    // against their labels.
    correctTruneTxtPositions();
}

void DAZEntry::SetNonDAZ()
{
    CmdOK->setToolTip(QStringLiteral("Click to begin operation"));
    setLeft(FrmPortf, ColLeft);
    // The frame moves to the left edge since these screens have no left column, and ColRight
    // follows from its new right edge.
    ColRight = rightOf(FrmPortf) + 60;
    for (QWidget *w :
         std::initializer_list<QWidget *>{FrmBegDte, FrmEndDte, FrmPrt, FrmType1, Gauge1})
        setLeft(w, ColRight);
    below(FrmType1, FrmEndDte, 0);
    below(FrmPrt, FrmType1, 0);
    below(PfList, LblList, 0);

    // The typed date boxes take the place of the date combos, each with its spinner directly at
    // its right.
    for (QLineEdit *box : {TxtBegDte, TxtEndDte})
        place(box, ctlLeft(CboDt[0]), ctlTop(CboDt[0]), 1300, ctlHeight(box));
    place(VscBegDte, rightOf(TxtBegDte), ctlTop(TxtBegDte), ctlWidth(VscBegDte),
          ctlHeight(TxtBegDte));
    place(VscEndDte, rightOf(TxtEndDte), ctlTop(TxtEndDte), ctlWidth(VscEndDte),
          ctlHeight(TxtEndDte));
    // The column is as wide as its captions need, at least as the boxes and spinners.
    setWidth(FrmBegDte, std::max(rightOf(VscBegDte) + ctlLeft(TxtBegDte), rightColumnNeed()));

    const bool graph = m_mode == Mode::GraphRet || m_mode == Mode::GraphRollRet;
    if (!graph) {
        // The beginning date starts at day number 2, the same day stepTypedDate falls back to, and
        // the ending date at today.
        TxtBegDte->setText(Common::formatDay(2, DateFmt));
        TxtEndDte->setText(Common::formatDay(Clock::todayNum(), DateFmt));
        for (QWidget *w :
             std::initializer_list<QWidget *>{TxtBegDte, TxtEndDte, VscBegDte, VscEndDte})
            w->show();
        FillCboType();
    } else {
        // The graphs show no typed boxes here, so the width set above, which allows for boxes and
        // spinners, is replaced by what the captions need.
        setWidth(FrmBegDte, rightColumnNeed());
    }
    // The other frames copy the width of FrmBegDte, so this must follow its last change above.
    for (QWidget *w : std::initializer_list<QWidget *>{FrmEndDte, FrmPrt, FrmType1, Gauge1})
        setWidth(w, ctlWidth(FrmBegDte));
    setWidth(CboType, ctlWidth(FrmType1) - 2 * ctlLeft(CboType));

    for (QWidget *w : std::initializer_list<QWidget *>{FrmComp, ChkCents, ChkFees, ChkTax, FrmType,
                                                       FrmWidth, FrmFreq})
        w->hide();
    if (m_mode == Mode::XPfTran)
        FrmType1->show();
    setLeft(CmdOK, rightOf(FrmBegDte) - ctlWidth(CmdOK));
    // The graph screens leave before the list and the window are sized; SetGraphRet does that once
    // it has arranged its own controls.
    if (m_mode == Mode::GraphRet || RollGrf)
        return;

    const int frameW = ctlWidth(FrmPrt);
    if (m_mode == Mode::XPfTran) {
        helpContext = 4020;
        setFrameCaption(this, FrmPrt, QStringLiteral("Report Mode"),
                        QStringLiteral("Export Format"));
        OptPrt[0]->setText(QStringLiteral("&Text"));
        // Where the decimal separator is a comma, the option is captioned for tabs, since a number
        // such as 1,5 would fall apart into two fields if commas also separated the fields.
        OptPrt[1]->setText(DecSep == QLatin1String(",") ? QStringLiteral("&Tab Delimited")
                                                        : QStringLiteral("&Comma Delimited"));
        OptPrt[0]->setToolTip(QStringLiteral("Use \"Text\" format for export file"));
        OptPrt[1]->setToolTip(QStringLiteral("Use \"Comma Delimited\" format for export file"));
        // OptPrt[1] is the upper option and OptPrt[0] the lower, against the order of their
        // indices, so the frame's height is measured from OptPrt[0].
        place(OptPrt[1], 60, ctlTop(OptPrt[1]), frameW - 120, 350);
        place(OptPrt[0], 60, bottomOf(OptPrt[1]), frameW - 120, ctlHeight(OptPrt[0]));
        OptPrt[1]->setChecked(true);
        setHeight(FrmPrt, bottomOf(OptPrt[0]) + 60);
        below(Gauge1, FrmPrt, 60);
    } else if (m_mode == Mode::TranList) {
        helpContext = 3100;
        setWindowTitle(QStringLiteral("Transactions Listing Entry"));
        place(OptPrt[1], ctlLeft(OptPrt[1]), ctlTop(OptPrt[1]), frameW - 180, ctlHeight(OptPrt[1]));
        place(OptPrt[0], ctlLeft(OptPrt[1]), bottomOf(OptPrt[1]), frameW - 180,
              ctlHeight(OptPrt[0]));
        setHeight(FrmPrt, bottomOf(OptPrt[0]) + 60);
        below(Gauge1, FrmPrt, 60);
        // memoScreen settles the height of FrmAmt, which SetPfListHeight and applyHeightRule
        // subtract or add below. Called later, it would leave the list sized for the wrong height.
        memoScreen();
        FrmType1->show();
        setFrameCaption(this, FrmType1, QStringLiteral("Type"), QStringLiteral("Screen by Type"));
        TypeFilter = QStringLiteral("ALL");
    }
    // For these two modes SetPfListHeight uses the bottom of Gauge1 as a lower limit, so the gauge
    // must already be in its final place.
    SetPfListHeight(PfList);
    applyHeightRule(bottomOf(Gauge1) + NonClientH);
}

void DAZEntry::SetGraphRet()
{
    Gauge1->hide();
    helpContext = 2505;
    for (QWidget *w : std::initializer_list<QWidget *>{CboDt[0], CboDt[1], ChkCents})
        m_ownHelp[w] = 2505;
    FrmPrt->hide();
    for (QComboBox *combo : CboDt)
        setWidth(combo, ctlWidth(FrmBegDte) - 2 * ctlLeft(combo));
    // The check box serves the graph under a new caption. The caption is set before boxW is
    // computed, so that hintWidth measures the new text.
    ChkCents->setText(QStringLiteral("&Logarithmic Graph"));
    // Both check boxes get the same width, at least 107 pixels and more if either caption needs
    // it.
    const int boxW = std::max({px(107), hintWidth(ChkFees), hintWidth(ChkCents)});
    // From here the controls hang on one another: ChkFees below the ending date, ChkCents below
    // ChkFees and FrmComp below ChkCents. The order of the calls must stay.
    place(ChkFees, ctlLeft(FrmBegDte), bottomOf(FrmEndDte) + px(4), boxW, ctlHeight(ChkFees));
    ChkFees->setChecked(false);
    ChkFees->show();
    place(ChkCents, ctlLeft(ChkFees), bottomOf(ChkFees), boxW, ctlHeight(ChkCents));
    ChkCents->setChecked(false);
    ChkCents->show();
    place(FrmComp, ColRight, bottomOf(ChkCents) + px(2), ctlWidth(FrmBegDte), px(53));
    FrmComp->show();
    setWindowTitle(QStringLiteral("Total Return Graph Selections"));
    PfList->setToolTip(PfList->toolTip() + QStringLiteral("  A maximum of 5 may be selected."));
    // A small interim height for the list while the form is stretched; SetPfListHeight gives it
    // the real one afterwards.
    setHeight(PfList, px(7));
    setTop(CmdAbort, ctlTop(CmdOK));
    setLeft(CmdAbort, ctlLeft(FrmBegDte));
    Common::StretchForm(this, 1200);
    setHeight(FrmPortf, bottomOf(FrmWild) + 90);
    SetPfListHeight(PfList);
    applyHeightRule(bottomOf(FrmComp) + NonClientH);
}

void DAZEntry::SetGraphRollRet()
{
    // The rolling graph starts from the finished SetGraphRet screen and overrides it, so this call
    // must come first. Otherwise title, help context and visible frames would be those of the
    // plain graph.
    SetGraphRet();
    helpContext = 2506;
    setWindowTitle(QStringLiteral("Rolling Return Graph Selections"));
    place(FrmType, ctlLeft(FrmComp), bottomOf(FrmEndDte) + px(4), ctlWidth(FrmEndDte),
          ctlHeight(FrmType));
    setFrameCaption(this, FrmType, QStringLiteral("Report Type"), QStringLiteral("Graph Type"));
    OptSummary->setText(QStringLiteral("DAZ Vs Time"));
    OptDetail->setText(QStringLiteral("DAZ Vs Wtd Bal"));
    setWidth(OptDetail, ctlWidth(FrmType) - 2 * ctlLeft(OptDetail));
    // FrmRoll takes the position and width just given to FrmType but keeps its own height, so
    // FrmType has to be placed before it.
    place(FrmRoll, ctlLeft(FrmType), ctlTop(FrmType), ctlWidth(FrmType), ctlHeight(FrmRoll));
    FrmRoll->show();
    FrmComp->hide();
    ChkFees->hide();
    ChkCents->hide();
    // SetGraphRet has already set a minimum height by FrmComp, which is hidden now. This call
    // replaces it with one measured from FrmRoll.
    applyHeightRule(bottomOf(FrmRoll) + NonClientH);
    correctTruneTxtPositions();
}

void DAZEntry::SetPfGL()
{
    helpContext = 2900;
    // The same controls carry other help ids than in SetDAZ; setHelpFromFocus falls back on them
    // where it has no id for the function code.
    m_ownHelp[CboDt[0]] = m_ownHelp[CboDt[1]] = 2902;
    m_ownHelp[PfList] = 2901;
    m_ownHelp[CboMac] = 3102;
    for (QWidget *w :
         std::initializer_list<QWidget *>{OptMonthly, OptQuarterly, OptYearly, OptSingle, OptAll})
        m_ownHelp[w] = 2903;
    m_ownHelp[OptSummary] = m_ownHelp[OptDetail] = 2906;
    m_ownHelp[OptPrt[0]] = m_ownHelp[OptPrt[1]] = 2907;
    m_ownHelp[ChkTax] = 2904;
    m_ownHelp[ChkFees] = 2905;
    setWindowTitle(QStringLiteral("Portfolio Gain/Loss Report"));
    CmdOK->setToolTip(QStringLiteral("Click to begin operation"));
    OptMonthly->setToolTip(
        QStringLiteral("Report requires monthly Balance records based on Beginning Date."));
    OptQuarterly->setToolTip(
        QStringLiteral("Report requires quarterly Balance records based on Beginning Date."));
    OptYearly->setToolTip(
        QStringLiteral("Report requires yearly Balance records based on Beginning Date."));
    OptSingle->setToolTip(QStringLiteral(
        "Report covers period from Beginning Date to Ending Date as a single period."));
    OptAll->setToolTip(
        QStringLiteral("Report uses all Balance records between Beginning Date and Ending Date."));

    setLeft(FrmPortf, ColLeft);
    ColRight = rightOf(FrmPortf) + 60;
    for (QWidget *w :
         std::initializer_list<QWidget *>{FrmBegDte, FrmEndDte, FrmPrt, FrmType, Gauge1})
        setLeft(w, ColRight);
    for (QWidget *w : std::initializer_list<QWidget *>{FrmComp, ChkCents, FrmWidth, FrmFreq})
        w->hide();
    Common::EnableFrameOpts(this, FrmCum, false);
    for (QWidget *w :
         std::initializer_list<QWidget *>{CboDt[0], CboDt[1], OptAll, FrmType, FrmPeriod})
        w->show();

    // The period buttons in a grid of three rows.
    int colW = 0;
    // The left column is as wide as its longest caption plus 60 twips. Hints of 900, 1000 and 800
    // give 1060 for all three buttons, which lines up the column to their right.
    for (QWidget *w : std::initializer_list<QWidget *>{OptMonthly, OptQuarterly, OptSingle})
        colW = std::max(colW, hintWidth(w) + 60);
    const int rightColW = std::max({750, hintWidth(OptYearly) + 30, hintWidth(OptAll) + 30});
    setWidth(OptMonthly, colW);
    setWidth(OptQuarterly, colW);
    setWidth(OptSingle, colW);
    place(OptYearly, rightOf(OptMonthly), ctlTop(OptMonthly), rightColW, ctlHeight(OptYearly));
    // The third row moves up by 15 twips into the second. OptAll takes its top from OptSingle, so
    // OptSingle has to be placed before it.
    place(OptSingle, ctlLeft(OptQuarterly), bottomOf(OptQuarterly) - 15, colW,
          ctlHeight(OptSingle));
    place(OptAll, ctlLeft(OptYearly), ctlTop(OptSingle), rightColW, ctlHeight(OptAll));
    setTop(ChkCal, bottomOf(OptSingle) - 15);
    FrmCum->hide();
    const int displayW = std::max(850, hintWidth(OptPrt[0]) + 30);
    place(OptPrt[1], ctlLeft(OptSingle), ctlTop(OptPrt[1]), hintWidth(OptPrt[1]) + 60,
          ctlHeight(OptPrt[1]));
    // The option starts 120 twips left of the yearly column, unless it would then run into
    // OptPrt[1]; in that case it starts at that option's right edge.
    place(OptPrt[0], std::max(ctlLeft(OptYearly) - 120, rightOf(OptPrt[1])), ctlTop(OptPrt[1]),
          displayW, ctlHeight(OptPrt[0]));
    setHeight(FrmPrt, bottomOf(OptPrt[1]) + 90);

    setTop(CmdAbort, ctlTop(CmdOK));
    setLeft(CmdAbort, ctlLeft(FrmBegDte));
    below(FrmEndDte, FrmBegDte, 0);
    below(PfList, LblList, 0);
    setFrameCaption(this, FrmPeriod, QStringLiteral("Period Returns"),
                    QStringLiteral("Report Period"));
    // The column must hold both the general need of its controls and the grid built above, whose
    // right end is OptAll.
    const int rightW = std::max(rightColumnNeed(), rightOf(OptAll) + 60);
    setWidth(FrmBegDte, rightW);
    // The frame's height comes from ChkCal, its lowest control, whose bottom edge is measured
    // inside the frame.
    place(FrmPeriod, ctlLeft(FrmEndDte), bottomOf(FrmEndDte) + 30, rightW, bottomOf(ChkCal) + 60);
    for (QWidget *w : std::initializer_list<QWidget *>{FrmEndDte, FrmPrt, Gauge1})
        setWidth(w, rightW);
    for (QComboBox *combo : CboDt)
        setWidth(combo, rightW - 2 * ctlLeft(combo));
    setLeft(CmdOK, rightOf(FrmBegDte) - ctlWidth(CmdOK));

    ChkTax->setText(QStringLiteral("After &Tax"));
    // The captions and widths are settled first, with the tops unchanged. The stack from ChkTax to
    // Gauge1 is then built downwards from FrmPeriod, each control relying on the one before it.
    for (QWidget *w : std::initializer_list<QWidget *>{ChkTax, ChkFees})
        place(w, ColRight, ctlTop(w), rightW, ctlHeight(w));
    below(ChkTax, FrmPeriod, 30);
    below(ChkFees, ChkTax, 30);
    place(FrmType, ColRight, bottomOf(ChkFees), rightW, ctlHeight(FrmType));
    setLeft(OptSummary, ctlLeft(OptSingle));
    setLeft(OptDetail, ctlLeft(OptSingle));
    below(FrmPrt, FrmType, 0);
    below(Gauge1, FrmPrt, 60);
    SetPfListHeight(PfList);
    applyHeightRule(bottomOf(FrmPrt) + CaptionH + 2 * BorderW + 60);
}

void DAZEntry::SetIDList()
{
    CmdOK->setToolTip(QStringLiteral("Click to begin operation"));
    setLeft(FrmPortf, ColLeft);
    ColRight = rightOf(FrmPortf) + 60;
    setLeft(FrmPrt, ColRight);
    setLeft(Gauge1, ColRight);
    // The right column holds little more than the mode options and the gauge here, so a floor of
    // 1600 twips keeps it from becoming too narrow.
    const int frameW = std::max(1600, rightColumnNeed());
    setWidth(FrmPrt, frameW);
    setWidth(Gauge1, frameW);
    below(PfList, LblList, 0);
    for (QWidget *w :
         std::initializer_list<QWidget *>{FrmComp, ChkCents, ChkFees, ChkTax, FrmType, FrmWidth,
                                          FrmBegDte, FrmEndDte, FrmFreq, TxtAmt[1]})
        w->hide();
    // FrmBegDte is hidden on this screen, so the OK button is aligned with FrmPrt instead, and
    // Form_Resize takes the window's width from that button.
    setLeft(CmdOK, rightOf(FrmPrt) - ctlWidth(CmdOK));
    below(FrmPrt, CmdOK, 60);
    // The method serves two function codes: the listing with its memo screening, and otherwise the
    // export with its format options.
    if (m_mode == Mode::IDList) {
        helpContext = 3200;
        setWindowTitle(QStringLiteral("Portfolio ID Listing Entry"));
        setWidth(OptPrt[1], frameW - 180);
        place(OptPrt[0], ctlLeft(OptPrt[1]), bottomOf(OptPrt[1]) + 60, frameW - 180,
              ctlHeight(OptPrt[0]));
        memoScreen();
    } else {
        helpContext = 4010;
        setFrameCaption(this, FrmPrt, QStringLiteral("Report Mode"),
                        QStringLiteral("Export Format"));
        OptPrt[0]->setText(QStringLiteral("&Text"));
        OptPrt[1]->setText(QStringLiteral("&Comma Delimited"));
        OptPrt[0]->setToolTip(QStringLiteral("Use \"Text\" format for export file"));
        OptPrt[1]->setToolTip(QStringLiteral("Use \"Comma Delimited\" format for export file"));
        place(OptPrt[1], 60, ctlTop(OptPrt[1]), frameW - 120, 350);
        place(OptPrt[0], 60, bottomOf(OptPrt[1]) + 60, frameW - 120, ctlHeight(OptPrt[0]));
        OptPrt[1]->setChecked(true);
    }
    setHeight(FrmPrt, bottomOf(OptPrt[0]) + 60);
    below(Gauge1, FrmPrt, 60);
    SetPfListHeight(PfList);
    // Only the listing shows FrmAmt, so only there does the minimum height allow for it. Its
    // height is final because memoScreen has run above.
    const int e = m_mode == Mode::IDList ? ctlHeight(FrmAmt) + 60 : 0;
    // The right column is too short to set the limit, so the minimum is built from the portfolio
    // frame's parts, with two label heights for its caption lines.
    applyHeightRule(NonClientH + ctlTop(FrmPortf) + ctlTop(LblList) + 2 * ctlHeight(LblList) +
                    ctlHeight(FrmPfGrp) + e + 100);
}

// "Screen by Memo" below the portfolio frame of the listings.
void DAZEntry::memoScreen()
{
    // The frame takes its left edge and width from FrmPortf, so the portfolio frame must have been
    // placed before.
    place(FrmAmt, ctlLeft(FrmPortf), ctlTop(FrmAmt), ctlWidth(FrmPortf), ctlHeight(FrmAmt));
    FrmAmt->show();
    setWidth(TxtAmt[0], ctlWidth(FrmAmt) - 2 * ctlLeft(TxtAmt[0]));
    TxtAmt[1]->hide();
    ChkAmt->setToolTip(QStringLiteral("Screen by Memo entry"));
    setHeight(ChkAmt, 270);
    int used = 0;
    for (QRadioButton *o : OptMemo)
        used += ctlWidth(o);
    // The space left over is halved, which spreads three options evenly from edge to edge. With a
    // frame of 4000, margins of 100 and options of 3000 together, the gap is (4000 - 3000 - 200) /
    // 2 = 400.
    const int gap = int(std::lround((ctlWidth(FrmAmt) - used - 2 * ctlLeft(ChkAmt)) / 2.0));
    int x = ctlLeft(ChkAmt);
    for (QRadioButton *o : OptMemo) {
        place(o, x, bottomOf(ChkAmt), ctlWidth(o), ctlHeight(o));
        o->show();
        x += ctlWidth(o) + gap;
    }
    below(TxtAmt[0], OptMemo[0], 30);
    // The frame ends 90 twips below the memo box. The callers use this height when they size the
    // list and the window.
    setHeight(FrmAmt, bottomOf(TxtAmt[0]) + 90);
}

void DAZEntry::Chk132()
{
    // The 132 choice needs a summary report, no extended report and the tax box checked. As soon
    // as one of these changes, this has to be evaluated again.
    const bool available =
        OptSummary->isChecked() && !ChkExtended->isChecked() && ChkTax->isChecked();
    Opt132->setEnabled(available);
    // The choice falls back to Opt80, so that a disabled option is not left as the selected one.
    if (!available)
        Opt80->setChecked(true);
}

void DAZEntry::SetChkDesTop()
{
    // The design frame covers the stretch from the top of FrmPeriod to the bottom of FrmType, so
    // both must be in place first.
    setHeight(FrmDesign, ctlTop(FrmType) + ctlHeight(FrmType) - ctlTop(FrmPeriod));
    ChkDesign[0]->hide();
    CboSinceDt->hide();
    // Eight boxes share the height left after 315 twips of margin. For a frame of 2715 and boxes
    // of 240, each box has 300 and the gap is 60: the first box starts at 270 and the eighth ends
    // at 2610. A frame too low for its boxes gives a negative gap and they overlap.
    const int g = (ctlHeight(FrmDesign) - 315) / 8 - ctlHeight(ChkDesign[0]);
    setTop(ChkDesign[1], 210 + g);
    for (int i = 2; i <= 8; ++i)
        setTop(ChkDesign[i], bottomOf(ChkDesign[i - 1]) + g);
    // Box 0 gets its help id and is enabled as well, although it stays hidden here.
    for (QCheckBox *box : ChkDesign) {
        m_ownHelp[box] = 3002;
        box->setEnabled(true);
    }
    for (int i : {2, 3, 8})
        ChkDesign[i]->show();
}

void DAZEntry::SetChkCum()
{
    // At most one of the two boxes stays checked. If both are, ChkCumBeg wins, as it is tested
    // first and clears the other; the second test then finds ChkCumEnd off and only enables
    // ChkCumBeg.
    if (ChkCumBeg->isChecked())
        ChkCumEnd->setChecked(false);
    if (ChkCumEnd->isChecked())
        ChkCumBeg->setChecked(false);
    else
        ChkCumBeg->setEnabled(true);
}

void DAZEntry::SetCaptions(const QString &Rept)
{
    // Any value other than "Ext" leaves the captions and tips alone.
    if (Rept != u"Ext")
        return;
    struct Design
    {
        const char *caption;
        const char *tip;
    };
    // The entries stand in the order of ChkDesign, so an entry's position is the index of its box;
    // moving one would label the wrong box. An '&' marks the key that reaches the box with Alt.
    static const Design designs[] = {
        {"S&ince", "Include performance of portfolio from selected 'Since' date through Ending "
                   "Date."},
        {"Last &Month", "Include performance of Last Month on report. Requires Balance record for "
                        "date 1 month prior to Ending Date."},
        {"Last &Quarter", "Include performance of Last Quarter on report. Requires Balance record "
                          "for date 3 months prior to Ending Date."},
        {"Year to &Date", "Include performance of Year to Date on report. Requires Balance record "
                          "for December 31 of year prior to Ending Date."},
        {"&1 Year", "Include performance of previous year on report. Requires Balance record for "
                    "date 1 year prior to Ending Date."},
        {"&3 Year", "Include performance of previous 3 year period on report. Requires Balance "
                    "record for date 3 years prior to Ending Date."},
        {"&5 Year", "Include performance of previous 5 year period on report. Requires Balance "
                    "record for date 5 years prior to Ending Date."},
        {"1&0 Year", "Include performance of previous 10 year period on report. Requires Balance "
                     "record for date 10 years prior to Ending Date."},
        {"&Since Inception", nullptr},
    };
    setWidth(ChkDesign[0], 765);
    for (int i = 0; i < 9; ++i) {
        ChkDesign[i]->setText(QString::fromLatin1(designs[i].caption));
        // A null tip leaves the tooltip the box already has.
        if (designs[i].tip)
            ChkDesign[i]->setToolTip(QString::fromLatin1(designs[i].tip));
    }
}

void DAZEntry::FillCboType()
{
    {
        // Clearing and filling would each report a change of the selected type. The signals are
        // held back until "ALL" is selected, and TypeFilter is set by hand to match.
        const QSignalBlocker quiet(CboType);
        CboType->clear();
        CboType->addItems({QStringLiteral("ALL"), QStringLiteral("Balance"),
                           QStringLiteral("Deposit"), QStringLiteral("Deposit/Withdrawal"),
                           QStringLiteral("Bal/Dep/Withd"), QStringLiteral("Fee"),
                           QStringLiteral("Tax"), QStringLiteral("Withdrawal")});
        CboType->setCurrentIndex(0);
    }
    TypeFilter = QStringLiteral("ALL");
}

// ---------------------------------------------------------------------------------------------
// Sizing

// The window reaches down to 95 % of the screen's height, never shorter than the mode needs.
// What it needs includes a portfolio list of MinListRows rows at the window's least height (the
// layout of SetMinHt), so that a short list does not leave a few portfolios half hidden.
void DAZEntry::applyHeightRule(int minimum)
{
    const int rows = Common::ListRowsHeight(PfList, MinListRows);
    // The foot repeats the distances of SetMinHt and SizePfFrmExt: 60 above and 60 below the group
    // frame, then the memo frame with 90 twips, or 30 without it. If one of those distances
    // changes, this sum must change too, or the list no longer gets its MinListRows rows.
    const int foot =
        ctlHeight(FrmPfGrp) + 120 +
        (m_mode == Mode::IDList || m_mode == Mode::TranList ? ctlHeight(FrmAmt) + 90 : 30);
    minimum = std::max(minimum, NonClientH + ctlTop(PfList) + rows + foot);
    // Measured from the window's top: with a screen of 16200 and a top of 600, the height is 15390
    // - 600 = 14790, unless the minimum is greater.
    const int h = int(std::lround(screenHeight() * 0.95 - Common::formTop(this)));
    // The flag keeps resizeEvent from calling Form_Resize while MinFormHt still holds the old
    // value. The call is made by hand once the new minimum is stored.
    m_sizing = true;
    Common::setFormHeight(this, h > minimum ? h : minimum);
    m_sizing = false;
    MinFormHt = minimum;
    Form_Resize();
}

void DAZEntry::SetPfListHeight(QListWidget *list)
{
    // The height available inside the window when it reaches down to 95 % of the screen.
    const int l = int(std::lround(screenHeight() * 0.95 - Common::formTop(this) - NonClientH));
    const int listTop = ctlTop(list);
    const int grp = ctlHeight(FrmPfGrp) + 60;
    int m = 0;
    if (m_mode == Mode::IDList || m_mode == Mode::TranList) {
        m = l - listTop - (grp + ctlHeight(FrmAmt));
        // The lower limit keeps the portfolio side from ending above the gauge in the right
        // column. The other modes only require the height of one label line.
        if (m_mode == Mode::TranList)
            m = std::max(m, bottomOf(Gauge1) - (grp + listTop + ctlHeight(FrmAmt) + 60));
        else
            m = std::max(m, ctlHeight(LblList));
    } else {
        m = l - listTop - grp;
        if (m_mode == Mode::XPfTran)
            m = std::max(m, bottomOf(Gauge1) - (grp + listTop));
        else
            m = std::max(m, ctlHeight(LblList));
    }
    Common::FitListHeight(list, m);
    // The controls below follow the list's bottom edge after FitListHeight, not the height asked
    // for, as the two may differ.
    setTop(FrmWild, bottomOf(list) + 60);
    setTop(FrmPfGrp, ctlTop(FrmWild));
    setHeight(FrmPortf, bottomOf(FrmPfGrp) + 90);
    if (m_mode.isListing())
        setTop(FrmAmt, bottomOf(FrmPortf) + 30);
}

void DAZEntry::FitPfFrame(int bottom)
{
    // The argument is a position in the window, from which the frame's top is subtracted to get
    // its height. The groups are then hung from the frame's foot and the list fills what remains
    // above them.
    setHeight(FrmPortf, bottom - ctlTop(FrmPortf));
    setTop(FrmPfGrp, ctlHeight(FrmPortf) - ctlHeight(FrmPfGrp) - 60);
    setTop(FrmWild, ctlTop(FrmPfGrp));
    setHeight(PfList, ctlTop(FrmPfGrp) - ctlTop(PfList));
    // The list reaches down to the group frame at first and is then cut back to leave 20 twips
    // between them.
    if (bottomOf(PfList) > ctlTop(FrmPfGrp) - 20)
        setHeight(PfList, ctlTop(FrmPfGrp) - ctlTop(PfList) - 20);
}

void DAZEntry::SetMinHt()
{
    m_sizing = true;
    Common::setFormHeight(this, MinFormHt);
    m_sizing = false;
    // The height is read back from the window, since the layout has to fit what it really took and
    // not what was asked for.
    const int height = Common::formHeight(this);
    if (m_mode == Mode::IDList || m_mode == Mode::TranList) {
        // The memo frame stands at the foot of the window, and the portfolio frame gives up its
        // height plus the margins. Without a memo frame, only 30 twips are kept free.
        setHeight(FrmPortf, height - ctlHeight(FrmAmt) - NonClientH - 90);
        setTop(FrmAmt, height - ctlHeight(FrmAmt) - NonClientH);
    } else {
        setHeight(FrmPortf, height - NonClientH - 30);
    }
    setTop(FrmPfGrp, ctlHeight(FrmPortf) - ctlHeight(FrmPfGrp) - 60);
    setTop(FrmWild, ctlTop(FrmPfGrp));
}

void DAZEntry::SizePfFrmExt()
{
    int t = 0;
    // The number of portfolios up to which the minimum height will do. In DAZ, 19 entries keep the
    // window at its minimum, while 20 go on to the stretching below.
    if (m_mode == Mode::DAZ)
        t = 19;
    else if (m_mode == Mode::PfGainLoss)
        t = 15;
    else if (m_mode == Mode::GraphRet || RollGrf)
        t = 3;
    else if (m_mode == Mode::TranList)
        t = 4;
    else if (m_mode == Mode::IDList || m_mode == Mode::XPfID)
        t = 1;
    else if (m_mode == Mode::XPfTran)
        t = 9;
    if (PfList->count() <= t) {
        SetMinHt();
        setHeight(PfList, ctlTop(FrmPfGrp) - ctlTop(PfList) - 60);
        if (m_mode == Mode::GraphRet)
            helpContext = 2505;
        else if (m_mode == Mode::GraphRollRet)
            helpContext = 2506;
        else if (m_mode == Mode::TranList)
            helpContext = 3100;
        else if (m_mode == Mode::IDList)
            helpContext = 3200;
        return;
    }
    // The room for the memo frame and the gap above it, or 0 where the mode has none. Further
    // down, e > 0 also serves as the test for that frame.
    const int e = m_mode == Mode::IDList || m_mode == Mode::TranList ? ctlHeight(FrmAmt) + 30 : 0;
    int height = Common::formHeight(this);
    const auto setWindowHeight = [this](int twips) {
        m_sizing = true;
        Common::setFormHeight(this, twips);
        m_sizing = false;
    };
    // This part applies when the frame fits into the window and the list shows all its rows, so
    // that extra height would only add empty space.
    if (e + ctlHeight(FrmPortf) + NonClientH + 90 <= height && Common::ListFitsAll(PfList)) {
        // The height that just holds the whole list with its groups, margins and, where there is
        // one, the memo frame.
        const int n = e + ctlHeight(PfList) + ctlTop(PfList) + ctlHeight(FrmPfGrp) +
                      ctlTop(FrmPortf) + NonClientH + 150;
        if (height > n) {
            // The window shrinks to n but not below its minimum. With n = 7000 and a minimum of
            // 6000 it ends at 7000 and is finished; with a minimum of 8000 it stays at 8000, and
            // the code below fills the rest.
            setWindowHeight(std::max(MinFormHt, n));
            if (MinFormHt <= n)
                return;
            // The mode needs more height than the whole list: the frame fills the window.
            height = Common::formHeight(this);
        } else {
            // The window is no taller than the list needs, so the frames are set around the list
            // as it stands and the window follows them.
            if (e > 0) {
                setTop(FrmAmt, height - (e + NonClientH) + 30);
                setHeight(FrmPortf, ctlTop(FrmAmt) - ctlTop(FrmPortf) - 30);
            } else {
                setHeight(FrmPortf, bottomOf(FrmPfGrp) + 60);
            }
            setTop(FrmPfGrp, bottomOf(PfList) + 60);
            setTop(FrmWild, ctlTop(FrmPfGrp));
            setWindowHeight(e + ctlHeight(FrmPortf) + NonClientH + 60);
            return;
        }
    }
    // The frame already fills the window. This and the two equality tests below end the work
    // early, so repeated calls do not move the controls again.
    if (e + ctlHeight(FrmPortf) + NonClientH + 90 == height)
        return;
    if (e > 0) {
        // Since e includes the gap of 30, adding it back puts the bottom of the memo frame at the
        // foot of the window's inner area; the portfolio frame ends 30 twips above it.
        const int amtTop = height - (e + NonClientH) + 30;
        if (ctlTop(FrmAmt) == amtTop)
            return;
        setTop(FrmAmt, amtTop);
        setHeight(FrmPortf, amtTop - 30 - ctlTop(FrmPortf));
    } else {
        const int portfH = height - (NonClientH + 60);
        if (ctlHeight(FrmPortf) == portfH)
            return;
        setHeight(FrmPortf, portfH);
    }
    // The groups are moved to the new foot before the list is sized, because the list's height is
    // the space between its top and theirs.
    setTop(FrmPfGrp, ctlHeight(FrmPortf) - ctlHeight(FrmPfGrp) - 60);
    setTop(FrmWild, ctlTop(FrmPfGrp));
    Common::FitListHeight(PfList, ctlTop(FrmPfGrp) - ctlTop(PfList) - 60);
}

// A stretched window moves the length boxes and their labels apart by different amounts: each
// box goes back a gap below the one above, and each unit's label onto its box's line.
void DAZEntry::correctTruneTxtPositions()
{
    // Boxes 0 and 3 stay where they are and head a column each; 1 and 2 follow box 0, and 4 and 5
    // follow box 3. Each reads the corrected place of the one before, so the order counts.
    for (int i : {1, 2, 4, 5})
        setTop(TxtTrune[i], bottomOf(TxtTrune[i - 1]) + TruneGap);
    for (int i = 0; i < 6; ++i) {
        // The labels of the second column are numbered backwards: boxes 3, 4 and 5 belong to
        // labels 5, 4 and 3.
        QLabel *label = LblTrune[i < 3 ? i : 8 - i];
        // Centres the label on its box: a label of 200 beside a box of 300 starts 50 twips lower.
        setTop(label, ctlTop(TxtTrune[i]) + (ctlHeight(TxtTrune[i]) - ctlHeight(label)) / 2);
    }
}

void DAZEntry::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Changes of size made by the layout code itself, marked by m_sizing, and events that change
    // nothing are left out.
    if (!m_sizing && event->size() != event->oldSize())
        EventGuard::run([this] { Form_Resize(); });
}

// The width follows the right-most column and the window stays on the screen; the portfolio
// frame and list fill a window taller than the mode needs. The adjustment changes the window's
// height itself and keeps the nested resize out with a flag of its own.
void DAZEntry::Form_Resize()
{
    if (m_sizing)
        return;
    m_sizing = true;
    // SetIDList hides the date frames, so there the OK button marks the right edge.
    const int r = FrmBegDte->isVisibleTo(this) ? rightOf(FrmBegDte) : rightOf(CmdOK);
    int width = r + ColLeft + 2 * BorderW;
    const int screenW = screenWidth();
    int left = Screen::pixelsToTwipsX(frameGeometry().x());
    // A window that would pass the screen's right edge is moved left. On a screen of 12000, a
    // window at 5000 with a width of 9000 goes to 3000. The position passed to move is never
    // negative.
    if (screenW - left < width) {
        left = screenW - width;
        move(Screen::twipsToPixelsX(std::max(0, left)), y());
        if (screenW - left < width)
            width = screenW - left;
    }
    // resize takes the size without the window's borders, so they are subtracted again. The height
    // is passed on unchanged.
    resize(std::max(1, Screen::twipsToPixelsX(width - 2 * BorderW)), height());
    m_sizing = false;
    // Before a layout method has run applyHeightRule there is no minimum to work with, so only the
    // width is fitted. CmdExit is put under the raised portfolio frame, which covers it without
    // hiding it.
    if (MinFormHt == 0) {
        CmdExit->move(FrmPortf->pos());
        FrmPortf->raise();
        return;
    }
    // At its minimum height the window keeps the arrangement the layout method made; only extra
    // height is passed on to the portfolio frame.
    if (Common::formHeight(this) > MinFormHt)
        SizePfFrmExt();
    // No waiting events are run here: the adjustment also runs while the window is being shown,
    // before it takes its place (modal for an export), and the toolkit draws it by itself.
    if (m_mode == Mode::XPfID || m_mode == Mode::XPfTran) {
        CmdOK->setFocus();
        helpContext = m_mode == Mode::XPfID ? 4010 : 4020;
        InSetup = false;
    }
    acctTypes::FlatFrames(this);
}

// ---------------------------------------------------------------------------------------------
// Typed dates

void DAZEntry::stepTypedDate(QLineEdit *box, int days)
{
    if (box->text().trimmed().isEmpty())
        return;
    // A text that is no date is reported and stays in the box. The exception is stepping the
    // beginning date forward, which then starts at day number 2.
    const std::optional<int> day = Common::parseRegionalDate(box->text().trimmed());
    if (!day) {
        typedDateMessage();
        if (box == TxtBegDte && days > 0)
            box->setText(Common::formatDay(2, DateFmt));
        return;
    }
    // Dates are counted as whole days, so a step crosses the end of a month or a year without
    // special handling.
    box->setText(Common::formatDay(*day + days, DateFmt));
}

// Leaving a date box: its text is rewritten as the date it denotes; a text that is no date is
// refused once, the box gets back what it held, selected, and keeps the focus: the next keys
// replace it.
bool DAZEntry::TxtDte_LostFocus(QLineEdit *box)
{
    // The result is true only if the box now holds a date in the DateFmt form. Empty text has no
    // branch of its own and takes the same path through the parser.
    const std::optional<int> day = Common::parseRegionalDate(box->text().trimmed());
    if (day) {
        box->setText(Common::formatDay(*day, DateFmt));
        return true;
    }
    typedDateMessage();
    // TxtDtSav holds the text the box had when it got the focus, stored by eventFilter.
    // eventFilter also sets m_dateChecking around this call, so the change of focus made here does
    // not start another check.
    box->setText(TxtDtSav->text());
    box->setFocus();
    // Selected once the focus change under way is over: the box leaving would clear it.
    QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return false;
}
