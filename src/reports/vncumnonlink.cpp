// The cumulative report: set-up, period table, the single-portfolio driver with its loops over the
// later periods and spans, the composite sums and the result lines. One period or span is
// computed by the rate-of-return run's period routines (VNROI::Main, Build, Norm, OneLoop) with
// this report's ending-Balance rule, flow weights, composite sums and lines put in their place.
#include "reports/vncumnonlink.h"

#include "app/state.h"
#include "db/mainformhost.h"
#include "engine/flows.h"
#include "engine/formats.h"
#include "engine/periods.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "report/state.h"
#include "report/vncom.h"

#include <algorithm>
#include <optional>

namespace VNCumNonLink {

std::vector<int> RptFirstDte;
std::vector<int> RptLastDte;
std::vector<QString> RowPfIDs;
std::array<CurrencySum, 2> DietzCmpWgt{};
std::array<CurrencySum, 2> DietzNetFlow{};
std::array<CurrencySum, 3> DlyCmpCap{};
std::array<double, 3> DlyCmpGain{};

} // namespace VNCumNonLink

namespace {

using namespace VNCumNonLink;

const QString CompositeRowId = QStringLiteral("cmp");

bool isDetail()
{
    return RptDetail == u"D";
}

void clearDietzSums()
{
    DietzWgtSum = {};
    DietzNetFlow = {};
    DietzCmpWgt = {};
}

// Build's Modified Dietz weights of the flow just taken (single precision, as the member
// computations weigh): ws the share of the weighting span that the portfolio's Balance dates
// cover, wd the flow's day weight. A weight whose divisor is zero stays 0.
void weighFlow(int pf)
{
    if (TranAmt.isZero())
        return;
    const int covered = EndBalDte[pf] - BegBalDte[pf];
    float ws = 0;
    float wd = 0;
    if (WgtEndDte != WgtBegDte)
        ws = float(covered) / float(WgtEndDte - WgtBegDte);
    if (covered != 0)
        wd = float(EndBalDte[pf] - RecDte) / float(covered);
    // Both bases take the same amounts. Only the span- and day-weighted sum enters the
    // composite's capital; the day-weighted sum alone (DietzWgtSum) is read by no step of this
    // report and is not formed.
    // A weight that is not finite leaves the member's capital, and with it the composite's,
    // without a value ("N/A").
    const std::optional<CurrencySum> spanWeighted = CurrencySum(TranAmt).scaled(double(ws * wd));
    if (!spanWeighted) {
        OutOfRange.insert(pf);
        return;
    }
    for (size_t b = 0; b <= 1; ++b) {
        DietzCmpWgt[b] += *spanWeighted;
        DietzNetFlow[b] += TranAmt;
    }
}

// The last point stored of the portfolio's graph series (point 0 is its start).
int GraphPoint = 0;

// The portfolio's next point of the graph series (kept by the professional edition only).
void storeGraphPoint(int pf)
{
    if (!ProEdition || pf >= int(GrfRetDts.size()) || GraphPoint + 1 >= int(GrfRetDts[pf].size()))
        return;
    ++GraphPoint;
    GrfRetDts[pf][GraphPoint] = PerEndDte;
    GrfRetPcts[pf][GraphPoint][0] = PerDaz[0][pf] * 100;
    GrfRetPcts[pf][GraphPoint][1] = PerDaz[1][pf] * 100;
}

// A from-the-beginning run's span from the portfolio's start to the end of the later period.
void spanFromStart(int pf)
{
    LaterPeriod = 1;
    VNROI::Main(pf);
    if (!OpCancelled)
        storeGraphPoint(pf);
}

// Every computation starts with its Modified Dietz sums cleared.
void clearDietzSumsOf(int /*pf*/)
{
    clearDietzSums();
}

const VNROI::PeriodRoutines CumRoutines{GetEndBal,     weighFlow,        SaveForComposite,
                                        PrtPerResults, clearDietzSumsOf, spanFromStart};

void laterPeriodsFromStart(int pf)
{
    PfBegLoop(pf);
}

void laterPeriodsToEnd(int pf)
{
    // The portfolio's spans end on the Ending Date when it has a non-zero Balance there, else on
    // day 0, which leaves them without a result.
    CmpSpanEnd = PfLastDte[pf];
    PfEndLoop(pf);
    VNCOM::PrtLine();
}

// The finishing steps of a from-the-beginning run with its series complete: the printed span of
// each row, the reported IDs compacted with their graph rows, the composite's row behind them.
void handOverSeries()
{
    const int reported = CalcPfCnt;
    for (size_t i = 0; i < RowPfIDs.size(); ++i) {
        if (i < BegBalDte.size())
            BegBalDte[i] = RptFirstDte[i];
        if (i < EndBalDte.size())
            EndBalDte[i] = RptLastDte[i];
    }
    ExclPfIDs.resize(size_t(reported) + 1);
    if (reported != NumSelPf) {
        int k = 0;
        for (int i = 1; i <= NumSelPf && i < int(SelPfIDs.size()); ++i) {
            const auto first = ExclPfIDs.begin() + 1;
            if (std::find(first, ExclPfIDs.end(), SelPfIDs[i]) == ExclPfIDs.end())
                continue;
            ++k;
            SelPfIDs[k] = SelPfIDs[i];
            if (i != k) {
                // Every point the series hold moves with the row.
                GrfRetDts[k] = GrfRetDts[i];
                GrfRetPcts[k] = GrfRetPcts[i];
            }
        }
    }
    GrfRetDts[reported + 1] = GrfRetDts[0];
    GrfRetPcts[reported + 1] = GrfRetPcts[0];
    SelPfIDs.resize(size_t(reported) + 2);
    SelPfIDs[0] = CompositeRowId;
    SelPfIDs[reported + 1] = CompositeRowId;
}

void releaseCompositeTables()
{
    CumFlowWgt = {};
    PerDateBal = {};
    SlotEndStat = {};
    SlotCmpEnd = {};
}

// The composite's ending value formed by an earlier pass of the current period index (0: none).
CurrencySum slotCompositeEnd()
{
    return PerIdx >= 0 && PerIdx < int(SlotCmpEnd.size()) ? SlotCmpEnd[size_t(PerIdx)]
                                                          : CurrencySum();
}

} // namespace

namespace VNCumNonLink {

void RunCumReport(const QStringList & /*ids*/)
{
    VNROI::runExclusive([] {
        CalcPfCnt = 0;
        NonLinkReturn1();
        VNROI::ReleaseRunArrays();
        RptFirstDte = {};
        RptLastDte = {};
        DlyCmpCap = {};
        DlyCmpGain = {};
        clearDietzSums();
        releaseCompositeTables();
    });
}

void NonLinkReturn1()
{
    TaxCalc = false;
    FeeCalc = false;
    GrfIdxPcts = {};
    GrfIdxDts = {};
    GrfRetPcts = {};
    GrfRetDts = {};
    IrrAnn = 0;
    IrrTot = 0;
    // Every run starts without series: an earlier run's must not be handed over again.
    GrfHaveData = false;
    const int begDte = RptBegDte;
    const int endDte = RptEndDte;
    if (ProEdition && ActiveWindow) {
        if (ProgressGauge *gauge = ActiveWindow->activeGauge1())
            gauge->setValue(0);
    }
    PerCnt = 1;
    VNROI::startRun();
    if (CumBeg) {
        const size_t rows = size_t(NumSelPf) + 2;
        const size_t points = size_t(PerCnt) + 2;
        GrfRetDts.assign(rows, std::vector<int>(points));
        GrfRetPcts.assign(rows, std::vector<std::array<double, 3>>(points));
        GrfIdxDts.assign(points, 0);
        GrfIdxPcts.assign(size_t(std::max(NumIdx, 0)) + 1, std::vector<double>(points));
        GrfHaveData = true;
    }
    DimArrays();
    {
        const VNROI::PeriodRoutinesScope routines(CumRoutines);
        if (CompFlg)
            ComposGroup();
        else
            NonComposGroup();
    }
    if (GrfHaveData && !OpCancelled)
        handOverSeries();
    // The portfolios it has no line for close the report, each with its reason.
    if (FuncMode == Mode::DAZ && !OpCancelled)
        VNROI::noteLeftOut();
    // The drivers may move the report dates; the request's come back whatever the run did.
    RptBegDte = begDte;
    RptEndDte = endDte;
}

void DimArrays()
{
    const size_t rows = size_t(std::max(NumSelPf, 0)) + 1;
    RptFirstDte.assign(rows, 0);
    RptLastDte.assign(rows, 0);
    DlyCmpCap = {};
    DlyCmpGain = {};
    clearDietzSums();
    RowPfIDs.assign(rows, QString());
}

void NonComposGroup()
{
    VNROI::NonComposGroup(CumBeg ? laterPeriodsFromStart : laterPeriodsToEnd);
}

void PfBegLoop(int pf)
{
    SelPfIDs[0] = QStringLiteral("nocmp");
    if (pf < int(GrfRetDts.size()))
        GrfRetDts[pf][0] = PfFirstDte[pf];
    GraphPoint = 0;
    storeGraphPoint(pf);
    // The rate-of-return run's walk over the later periods, with each one's span from the
    // portfolio's start computed (spanFromStart).
    VNROI::PfPeriodLoop(pf);
    if (!OpCancelled && (PerEndDte >= PfStopDte[pf] || PerEndDte >= RptEndDte))
        storeGraphPoint(pf);
}

void PfEndLoop(int pf)
{
    int periodEnd = PerEndDte;
    PerEndDte = CmpSpanEnd;
    GetEndBal(pf);
    // The Balance at the end of the spans, the same for every span of the portfolio.
    const CurrencySum spanEnd[2] = {EndVal[0][pf], EndVal[1][pf]};
    for (int pass = 0; pass <= PerCnt + 1; ++pass) {
        PerEndDte = CmpSpanEnd;
        LaterPeriod = 1;
        EndVal[0][pf] = spanEnd[0];
        EndVal[1][pf] = spanEnd[1];
        // Every record of the portfolio again: the span reaches past the report's dates when the
        // portfolio has no Balance on the Ending Date, and its start is looked up among them all.
        CurPfID = paddedPfId(SelPfIDs[size_t(pf)]);
        VNCOM::PFSQL();
        GetBegBal(pf);
        DietzWgtSum = {};
        DietzNetFlow = {};
        FlowFirst = 1;
        FlowCnt = 1;
        VNROI::Main(pf);
        PerBegDte = periodEnd;
        VNCOM::NextPerEnd();
        if (PerBegDte >= CmpSpanEnd || PerEndDte <= periodEnd)
            return;
        periodEnd = PerEndDte;
        VNCOM::PrtLine();
        LaterPeriod = 0;
        VNROI::OneLoop(pf);
        if (OpCancelled || PerEndDte >= CmpSpanEnd)
            return;
    }
}

void GetBegBal(int pf)
{
    BegBalDte[pf] = 0;
    VNROI::GetBegBal(pf);
}

void GetEndBal(int pf)
{
    if (VNROI::findEndBalance(pf) < 0)
        return;
    if (RecDte < PerEndDte) {
        // Before the period end only a zero Balance that closed the portfolio ends a span to the
        // Ending Date; anything else leaves the span without an ending Balance.
        if (!BalTot.isZero() || CumBeg) {
            PfInclStat[1][pf] = 2;
            return;
        }
        if (RecDte < PfStopDte[pf])
            return;
        PfInclStat[1][pf] = 1;
    }
    VNROI::keepEndBalance(pf);
}

void SaveForComposite(int pf, int b)
{
    // A member whose pass has no return weighs 0 % in that basis's composite.
    if (DazFail[b][pf])
        return;
    if (!VNROI::rowInRange(pf)) {
        OutOfRange.insert(0);
        return;
    }
    const CurrencySum capital = BegVal[0][pf] + DietzCmpWgt[size_t(b)];
    DlyCmpCap[size_t(b)] += capital;
    DlyCmpGain[b] += capital.toDouble() * PerDaz[b][pf];
}

void PrtPerResults(int p)
{
    if (p != 0 && CompOnly)
        return;
    if (p < 0 || p >= int(RowPfIDs.size()))
        return;
    if (RptFirstDte[p] == 0)
        RptFirstDte[p] = PerBegDte;
    RptLastDte[p] = PerEndDte;
    RowPfIDs[p] = p == 0 ? CompositeRowId : (p < int(SelPfIDs.size()) ? SelPfIDs[p] : QString());
    if (isDetail()) {
        PrtTotals(p);
        return;
    }
    RptLine = blankLine(RptWidth);
    VNROI::PutBegCells(p);
    if (TaxOpt) {
        if (RptWidth == 80)
            VNCOM::PrtLine();
        PrtEnd(p);
        VNROI::PutUnrealTaxCell(p);
        if (RptWidth == 132) {
            VNROI::putRowAmountCell(p, DazColV, PfTaxSum[LaterPeriod][p], false, 13);
            if (FeeOpt)
                VNROI::putRowAmountCell(p, DazColB, PfFeeSum[LaterPeriod][p], false, 13);
        }
    } else {
        PrtEnd(p);
    }
    Results(p);
}

void PrtTotals(int p)
{
    const int c = LaterPeriod;
    RptLine = blankLine(RptWidth);
    if (VNROI::putRuleSegments(PfFlowSum[c][p], PfFeeSum[c][p], PfTaxSum[c][p]) && p > 0)
        VNCOM::PrtLine();
    VNROI::putRowAmountCell(p, DazColG, PfFlowSum[c][p], false);
    if (TaxOpt)
        PrtTaxes(p);
    else if (FeeOpt)
        PrtFees(p);
    PrtEnd(p);
    Results(p);
    VNCOM::PrtLine();
}

void Results(int p)
{
    if (p == 0 && NoCmpResult)
        return;
    PrtPctCmp(p);
    VNROI::putReturnCell(RptColE, 0, p, false);
    VNROI::putReturnCell(RptColF, 0, p, true);
    if (TaxOpt) {
        VNROI::putReturnCell(RptColG, 1, p, false);
        VNROI::putReturnCell(RptColH, 1, p, true);
    }
    VNCOM::PrtLine();
    if (p != 0)
        return;
    if (EntryCtl.ChkDisp) {
        if (NoDispersion) {
            VNROI::DispersionNALine();
            VNCOM::PrtLine();
        } else {
            VNROI::PrtDispersion();
        }
    }
    VNCOM::PrtLine();
}

void PrtEnd(int p)
{
    const int end = LaterPeriod == 1 && CumEnd ? CmpSpanEnd : PerEndDte;
    // A span to the Ending Date of a portfolio without a Balance on it has no end to show.
    if (RptColC > 0 && end > 0)
        VNCOM::putText(RptColC, reportDate(end), 8);
    VNROI::putRowAmountCell(p, RptColD, EndVal[0][p], true);
}

void PrtFees(int p)
{
    VNROI::putRowAmountCell(p, DazColB, PfFeeSum[LaterPeriod][p], false);
}

void PrtTaxes(int p)
{
    VNROI::putRowAmountCell(p, DazColV, PfTaxSum[LaterPeriod][p], false);
}

void PrtPctCmp(int p)
{
    if (p == 0 || NumSelPf == 1 || !CompFlg || DazColF <= 0)
        return;
    if (TaxOpt && (isDetail() || RptWidth == 132 || FeeOpt))
        return;
    if (isDetail() && RptWidth == 80 && FeeOpt)
        return;
    // The member's line is written before its pass forms the composite: the share is of the
    // composite an earlier pass of the same period index formed.
    const CurrencySum composite = slotCompositeEnd();
    if (composite.isZero() || PfInclStat[1][p] != 0 || (CumEnd && LaterPeriod == 1))
        return;
    const double share = EndVal[0][p].toDouble() / composite.toDouble();
    if (share == 0)
        return;
    VNCOM::FmtPct(share, 7, 1);
    VNCOM::putCell(DazColF, FmtOut, 7);
}

void resetCumState()
{
    RptFirstDte = {};
    RptLastDte = {};
    RowPfIDs = {};
    DlyCmpCap = {};
    DlyCmpGain = {};
    DietzCmpWgt = {};
    DietzNetFlow = {};
    releaseCompositeTables();
    CmpPassCnt = 0;
    CmpAskDone = false;
}

} // namespace VNCumNonLink
