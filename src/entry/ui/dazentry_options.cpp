// The report entry window's option interlocks: what each option box, button and rolling-length
// box changes of the other controls and of the request state.
#include "app/state.h"
#include "common/regional.h"
#include "common/ui/datelists.h"
#include "common/ui/formlook.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "entry/ui/dazentry_p.h"
#include "platform/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <optional>

using namespace EntryLayout;

namespace {

// Shared by the beginning-date list and CboSinceDt, so OptSingle_Click can put both back to the
// same wording.
const QString BegDateTip =
    QStringLiteral("List contains dates of non-zero Balance records of selected portfolios, "
                   "limited to dates earlier than selected Ending Date.");
const QString EndDateTip =
    QStringLiteral("List contains dates of Balance records of selected portfolios, limited to "
                   "dates later than selected Beginning Date.");

// The longest rolling period a request can carry, in months.
constexpr long long MaxRollMonths = 32767;

// The months of a rolling length typed in box i (years, quarters, months in each group of
// three); nullopt when it is no whole number or passes the longest period.
std::optional<int> rollMonthsOf(const QString &text, int i)
{
    bool ok = false;
    // Empty, non-numeric or overflowing text leaves ok false, so the test below refuses it.
    const long long count = text.toLongLong(&ok);
    // Boxes 0 and 3 count years (12 months), 1 and 4 quarters (3 months), 2 and 5 single months.
    const int unit = i % 3 == 0 ? 12 : i % 3 == 1 ? 3 : 1;
    // The cap of nine characters is tested before the product, which therefore stays far inside
    // long long. 2730 years gives 32760 months and passes; 2731 gives 32772 and is refused. Zero
    // is accepted.
    if (!ok || count < 0 || text.size() > 9 || count * unit > MaxRollMonths)
        return std::nullopt;
    return int(count * unit);
}

} // namespace

void DAZEntry::ChkTax_Click()
{
    if (m_mode == Mode::PfGainLoss) {
        helpContext = 2904;
    } else if (m_mode == Mode::DAZ) {
        helpContext = 3060;
        if (ChkTax->isChecked()) {
            // The 132 option is only made available here, not selected; it needs the tax box
            // together with a summary or multiple report.
            if (OptSummary->isChecked() || ChkMult->isChecked())
                Opt132->setEnabled(true);
        } else {
            Opt132->setEnabled(false);
            Opt80->setChecked(true);
        }
    }
}

// Keeps at most one of the two boxes checked. Index must be 0 or 1, since the partner is found as
// 1 - Index.
void DAZEntry::ChkComp_Click(int Index)
{
    // A call made while InSetup is set uses the flag up and changes nothing else.
    if (InSetup) {
        InSetup = false;
        return;
    }
    QCheckBox *other = ChkComp[1 - Index];
    if (other->isChecked()) {
        // If clearing the partner runs this handler again, the flag makes that call return at
        // once. It is reset afterwards in case no such call came.
        InSetup = true;
        other->setChecked(false);
        InSetup = false;
    }
    // Read after the partner is cleared, so the flags describe the final pair: box 1 sets both,
    // box 0 sets only CompFlg, neither box clears both.
    CompOnly = ChkComp[1]->isChecked();
    CompFlg = ChkComp[0]->isChecked() || ChkComp[1]->isChecked();
}

// The cumulative boxes are never both checked: a click clears the other one quietly.
void DAZEntry::ChkCum_Click(QCheckBox *other)
{
    if (InSetup)
        return;
    InSetup = true;
    other->setChecked(false);
    InSetup = false;
    SetChkCum();
}

void DAZEntry::ChkExtended_Click()
{
    // Both directions start with the annualization frame off and the ordinary tip; the checked
    // branch then turns on what it needs.
    Common::EnableFrameOpts(this, FrmPerfAnn, false);
    FrmPerfAnnLbl->setEnabled(false);
    CboDt[1]->setToolTip(EndDateTip);
    if (ChkExtended->isChecked()) {
        helpContext = 3002;
        // ChkExtended, ChkMult and ChkTrune exclude one another. Clear the other two before
        // arranging the frames: their handlers re-enable the period and beginning-date frames,
        // which must end up disabled here.
        ChkMult->setChecked(false);
        ChkTrune->setChecked(false);
        RptDetail = QStringLiteral("S");
        for (QCheckBox *box : ChkDesign)
            box->setEnabled(true);
        SetChkDesTop();
        SetCaptions(QStringLiteral("Ext"));
        CboDt[1]->setToolTip(
            QStringLiteral("List contains dates of Balance records of selected portfolios."));
        FrmDesign->setToolTip(
            QStringLiteral("All periods are available with Internal DAZ and Daily Valuation.  "
                           "With Dietz and BAI, available periods are determined by Ending Date "
                           "and Link Period selections."));
        Common::EnableFrameOpts(this, FrmPeriod, false);
        Common::EnableFrameOpts(this, FrmPerfAnn, true);
        FrmPerfAnnLbl->setEnabled(true);
        Common::EnableFrameOpts(this, FrmBegDte, false);
        FrmBegDte->hide();
        Opt80->setChecked(true);
        Opt132->setEnabled(false);
        OptAnn[2]->setChecked(true);
        for (std::array<int, 2> &column : ExtCols)
            column = {0, 1};
        // Takes its top from the period frame, so it follows that frame if the layout moves.
        setTop(FrmDesign, ctlTop(FrmPeriod));
        // The frame covers the period and type frames: drawn opaque.
        FrmDesign->setStyleSheet(QStringLiteral("QGroupBox#FrmDesign { border: none; "
                                                "background-color: %1; }")
                                     .arg(palette().color(backgroundRole()).name()));
        FrmDesign->show();
        FrmDesign->raise();
        acctTypes::FlatFrames(this);
        DesgSet(QStringLiteral("Get"));
        return;
    }
    if (!ChkMult->isChecked())
        helpContext = 3000;
    // Counterpart of the "Get" call made when the box is checked; it runs before the design frame
    // is hidden.
    DesgSet(QStringLiteral("Save"));
    FrmDesign->hide();
    Common::EnableFrameOpts(this, FrmPeriod, true);
    Common::EnableFrameOpts(this, FrmBegDte, true);
    Common::EnableFrameOpts(this, FrmFreq, true);
    OptAFreq->setChecked(true);
    FrmBegDte->show();
    OptSingle->setChecked(true);
    // The beginning-date list is queried only when it is empty and no setup is in progress; a
    // filled list just returns to its first entry.
    if (CboDt[0]->count() == 0 && !InSetup)
        BalSQLGrp();
    if (CboDt[0]->count() > 0)
        CboDt[0]->setCurrentIndex(0);
    Chk132();
    // Called directly because setChecked emits no clicked signal, and no toggled signal either
    // when the button was already checked.
    OptSingle_Click();
}

void DAZEntry::ChkMult_Click()
{
    // Takes down the extended layout in both directions, whether or not ChkExtended was on.
    FrmDesign->hide();
    Common::EnableFrameOpts(this, FrmBegDte, true);
    FrmBegDte->show();
    if (ChkMult->isChecked()) {
        // Must precede the disabling below, since the off paths of these two boxes enable the
        // period frame again.
        ChkExtended->setChecked(false);
        ChkTrune->setChecked(false);
        OptDetail->setEnabled(false);
        Common::EnableFrameOpts(this, FrmPeriod, false);
        Common::EnableFrameOpts(this, FrmType, false);
        Common::EnableFrameOpts(this, FrmCum, false);
        // Same rule as in ChkTax_Click: with several portfolios checked, the 132 option depends on
        // the tax box.
        Opt132->setEnabled(ChkTax->isChecked());
        // Stays set only while the lists are filled; an early return added in between would leave
        // it on.
        DtFillBusy = true;
        Common::FillDateLists(entryForm(), DtArray);
        DtFillBusy = false;
    } else {
        Common::EnableFrameOpts(this, FrmType, true);
        Common::EnableFrameOpts(this, FrmPeriod, true);
        // The cumulative frame is not enabled again here, because a single period has no use for
        // it; OptPeriod_Click does that.
        OptSingle->setChecked(true);
        OptSummary->setChecked(true);
        Chk132();
        SetCboDts(false);
    }
    enableOkForDates();
}

// Reuses the annualization frame for the rolling length: its option buttons give way to text boxes
// 0 to 2, and come back when the box is cleared.
void DAZEntry::ChkTrune_Click()
{
    if (ChkTrune->isChecked()) {
        RollAvg = true;
        // Done first because ChkExtended_Click disables the annualization frame, which is enabled
        // just below.
        ChkExtended->setChecked(false);
        ChkMult->setChecked(false);
        FrmPerfAnnLbl->setText(QStringLiteral(" Period Length"));
        FrmPerfAnn->setEnabled(true);
        FrmPerfAnnLbl->setEnabled(true);
        for (QRadioButton *o : OptAnn)
            o->hide();
        for (int i = 0; i < 3; ++i) {
            setLeft(TxtTrune[i], 90);
            setLeft(LblTrune[i], 600);
            TxtTrune[i]->clear();
            for (QWidget *w : std::initializer_list<QWidget *>{TxtTrune[i], LblTrune[i]}) {
                w->show();
                w->setEnabled(true);
            }
        }
        Common::EnableFrameOpts(this, FrmPeriod, false);
        Chk132();
        // The boxes start empty, so OK waits until TxtTrune_Change accepts a length.
        CmdOK->setEnabled(false);
        return;
    }
    RollAvg = false;
    FrmPerfAnnLbl->setText(QStringLiteral(" DAZ Annualization"));
    for (QRadioButton *o : OptAnn)
        o->show();
    for (int i = 0; i < 3; ++i)
        TxtTrune[i]->hide();
    FrmPerfAnn->setEnabled(false);
    FrmPerfAnnLbl->setEnabled(false);
    for (int i = 0; i < 3; ++i)
        LblTrune[i]->hide();
    Common::EnableFrameOpts(this, FrmPeriod, true);
    OptSingle->setChecked(true);
    CmdOK->setEnabled(true);
}

void DAZEntry::ChkAmt_Click()
{
    const bool on = ChkAmt->isChecked();
    for (QRadioButton *o : OptMemo)
        o->setEnabled(on);
    TxtAmt[0]->setEnabled(on);
    if (on) {
        OptMemo[1]->setChecked(true);
        TxtAmt[0]->setFocus();
    } else {
        for (QRadioButton *o : OptMemo) {
            // An auto-exclusive radio button that is checked ignores setChecked(false), so
            // exclusivity is lifted for a moment to leave the group with no choice.
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
        }
        TxtAmt[0]->clear();
    }
    if (m_mode == Mode::IDList)
        helpContext = 3200;
}

void DAZEntry::CboType_Click()
{
    // The two combined items are matched whole before the first-letter rule, which would cut
    // "Deposit/Withdrawal" to "D" instead of "DW". An empty selection gives an empty filter.
    const QString item = CboType->currentText();
    if (item == u"Deposit/Withdrawal")
        TypeFilter = QStringLiteral("DW");
    else if (item == u"Bal/Dep/Withd")
        TypeFilter = QStringLiteral("BDW");
    else if (item.startsWith(u'A'))
        TypeFilter = QStringLiteral("ALL");
    else
        TypeFilter = item.left(1);
}

void DAZEntry::OptSingle_Click()
{
    // Zero stands for a single period; OptPeriod_Click stores the frequency otherwise.
    PerFreq = 0;
    CboDt[0]->setToolTip(BegDateTip);
    CboDt[1]->setToolTip(EndDateTip);
    CboSinceDt->setToolTip(BegDateTip);
    SetCboDts(false);
    ChkCal->setChecked(false);
    ChkCal->setEnabled(false);
    // Keeps ChkCum_Click from acting on the two clears below, where it would call SetChkCum for
    // each.
    InSetup = true;
    if (OptSingle->isChecked()) {
        for (QWidget *w : std::initializer_list<QWidget *>{ChkCumBeg, ChkCumEnd, FrmCumLbl})
            w->setEnabled(false);
        ChkCumBeg->setChecked(false);
        ChkCumEnd->setChecked(false);
    }
    InSetup = false;
}

void DAZEntry::OptPeriod_Click(int perFreq)
{
    ChkCal->setEnabled(true);
    PerFreq = perFreq;
    Common::EnableFrameOpts(this, FrmCum, true);
    FrmCumLbl->setEnabled(true);
    CboSinceDt->setToolTip(CboDt[0]->toolTip());
    // This only withdraws OK when a date is missing; it does not grant it.
    if (CboDt[0]->currentText().isEmpty() || CboDt[1]->currentText().isEmpty())
        CmdOK->setEnabled(false);
}

void DAZEntry::OptAnn_Click(int Index)
{
    if (Index == 0) {
        Common::EnableFrameOpts(this, FrmFreq, false);
    } else {
        Common::EnableFrameOpts(this, FrmFreq, true);
        OptAFreq->setChecked(true);
    }
    // Design box 0 is left alone. Index 1 clears and disables boxes 1 to 3; another index enables
    // them without restoring their checks.
    for (int i = 1; i <= 3; ++i) {
        if (Index == 1)
            ChkDesign[i]->setChecked(false);
        ChkDesign[i]->setEnabled(Index != 1);
    }
}

void DAZEntry::OptDetail_Click()
{
    if (m_mode != Mode::DAZ)
        return;
    // Runs before the width option is read, so the test sees its result.
    Chk132();
    if (Opt132->isChecked())
        RptWidth = 132;
}

// A rolling length: a group (boxes 0-2 of the report, 3-5 of the graph) holds one length, in
// years, quarters or months by the box. Typing into a box empties the other two; moving through
// them (Tab, a click) keeps what was typed, and the Report button with it.
void DAZEntry::TxtTrune_Edited(int Index)
{
    const int first = Index < 3 ? 0 : 3;
    for (int i = first; i < first + 3; ++i) {
        if (i == Index)
            continue;
        // Without the blocker, clearing a neighbour would reach TxtTrune_Change with empty text
        // and disable OK despite the length just typed.
        const QSignalBlocker quiet(TxtTrune[i]);
        TxtTrune[i]->clear();
    }
}

void DAZEntry::TxtTrune_Change(int Index)
{
    // Hidden boxes must not affect OK. isVisibleTo looks at the box's state relative to this
    // window, so it also works before the window is shown.
    if (!TxtTrune[Index]->isVisibleTo(this))
        return;
    const QString text = TxtTrune[Index]->text().trimmed();
    CmdOK->setEnabled(!text.isEmpty());
    if (text.isEmpty())
        return;
    // OK was enabled for any text and is withdrawn here if the length is refused; RollMonths then
    // keeps its earlier value. Typing 5 in a quarters box stores 15.
    if (const std::optional<int> months = rollMonthsOf(text, Index))
        RollMonths = *months;
    else
        CmdOK->setEnabled(false);
}

void DAZEntry::TxtTrune_LostFocus(int Index)
{
    const QString text = TxtTrune[Index]->text().trimmed();
    // Tabbing through the emptied boxes ends here, so the length typed in another box survives.
    if (text.isEmpty())
        return;
    if (const std::optional<int> months = rollMonthsOf(text, Index)) {
        RollMonths = *months;
        return;
    }
    // TxtTrune_Change refuses silently while typing; the message waits until the box is left.
    CmdOK->setEnabled(false);
    Messages::show(QStringLiteral("The rolling period may be at most 32,767 months long."),
                   Messages::OkOnly, Messages::Exclamation);
}
