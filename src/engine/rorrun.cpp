// The rate-of-return run: set-up, period layout, dispatch and the loop over single portfolios.
#include "engine/rorrun.h"

#include "app/state.h"
#include "db/commondb.h"
#include "db/mainformhost.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/composite.h"
#include "engine/flows.h"
#include "engine/periods.h"
#include "engine/rolling.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "report/state.h"
#include "report/vncom.h"

#include <algorithm>

namespace {

// What the run start clears of the engine's state before a report run.
void clearRunState(bool keepMonthEnds)
{
    IrrNegEnd = false;
    IrrFail = false;
    IrrFailAT = false;
    SkipPfBreak = false;
    LaterPeriod = 0;
    InComposite = false;
    NoData = false;
    TranAmtSum = Currency();
    TranTaxAmt = Currency();
    BalTot = Currency();
    AggFlowSum = Currency();
    BalTotAT = Currency();
    TranAmt = Currency();
    RecDte = 0;
    WgtBegDte = 0;
    WgtEndDte = 0;
    CmpSpanBeg = 0;
    CmpSpanEnd = 0;
    PerBegDte = RptBegDte;
    PerEndDte = RptEndDte;
    if (keepMonthEnds)
        MonEndFlag = true;
}

void stepGaugeIfShown()
{
    if (ActiveWindow && ActiveWindow->activeGauge1())
        Common::StepGauge();
}

} // namespace

namespace VNROI {

void RunDazReport()
{
    runExclusive([] {
        NonLinkReturn();
        ReleaseRunArrays();
    });
}

void runExclusive(void (*run)())
{
    if (RunActive)
        return;
    struct ActiveMark
    {
        ActiveMark() { RunActive = true; }
        ~ActiveMark() { RunActive = false; }
    } active;
    // The commands that could start another run stay disabled while this one lets events run.
    const BusyGuard busy;
    restartEventTimer();
    run();
}

bool runActive()
{
    return RunActive;
}

void NonLinkReturn()
{
    TaxCalc = false;
    FeeCalc = false;
    CalcPfCnt = 0;
    if (FuncMode == Mode::GrfPf) {
        PerFreq = 0;
        SelPfIDs = {QString(), CurPfID};
        NumSelPf = 1;
        CmpdDays = 365.25;
    }
    IrrAnn = 0;
    IrrTot = 0;
    PerCnt = 1;
    if (DazMethod == u"I")
        CmpAggregate = true;
    startRun();
    if (RollAvg || RollGrf) {
        TruneRte();
        return;
    }
    if (CompFlg) {
        ComposGroup();
        return;
    }
    NonComposGroup();
}

void startRun()
{
    VNCOM::setRunStateReset(clearRunState);
    VNCOM::RptInit();
    layOutPeriods();
    VNCOM::DimRptArrays();
    DimRunArrays();
}

void NonComposGroup()
{
    NonComposGroup(PfPeriodLoop);
}

void NonComposGroup(void (*laterPeriods)(int i))
{
    GaugeInc = float(100.0 / (NumSelPf + 1) / 2);
    GaugeStep = GaugeInc;
    SpanDays = RptEndDte - RptBegDte;
    ChartEntryCnt = 0;
    const bool graph = FuncMode == Mode::GrfPf;
    for (int i = 1; i <= NumSelPf && i < int(SelPfIDs.size()); ++i) {
        try {
            if (computePortfolio(i, graph) && PerFreq != 0 && !OpCancelled)
                laterPeriods(i);
        } catch (const dao::DaoError &) {
            // A portfolio whose records cannot be read ends where the reading failed; the next
            // portfolio follows.
        }
        if (OpCancelled)
            return;
        PerBegDte = PfFirstDte[i];
    }
}

bool computePortfolio(int i, bool graph)
{
    if (CmpExcluded[i])
        return false;
    CurPfID = paddedPfId(SelPfIDs[i]);
    VNCOM::BalSQL(SelPfIDs[i]);
    if (PfNotFound)
        return false;
    PfNames[i] = CurPfName;
    FlowFirst = 1;
    FlowCnt = 1;
    SkipPfBreak = false;
    EndBalDte[i] = 0;
    // BalRs holds this portfolio's Balances already: the look-up of Get1stLast is not repeated.
    VNCOM::clearOpeningBalance(i);
    VNCOM::openingBalance(i);
    if (!graph)
        stepGaugeIfShown();
    VNCOM::GetActiveSpan(i);
    narrowTranRs(RptBegDte, RptEndDte);
    if (TranRecs.rows.empty())
        return false;
    if (PfFirstBal[i] == 0 || PfFirstBal[i] == EndBalDte[i])
        return false;
    if (PfFirstBal[i] > RptEndDte || PfStopDte[i] < RptBegDte)
        return false;
    PerBegDte = PfFirstDte[i];
    if (PerFreq != 0)
        VNCOM::NextPerEnd();
    else
        PerEndDte = std::min(RptEndDte, PfStopDte[i]);
    if (PerEndDte > RptEndDte)
        return false;
    if (!graph)
        Common::StepGauge();
    GetBegBal(i);
    if (BegVal[0][i].isZero() && (EndBalDte[i] < PerBegDte || PerBegDte >= RptEndDte))
        return false;
    BegBalDte[i] = PerBegDte;
    PfFirstDte[i] = PerBegDte;
    SavedBegBkmk[i] = BegBalBkmk[i];
    LaterPeriod = 0;
    PerIdx = 1;
    OneLoop(i);
    ++CalcPfCnt;
    if (CalcPfCnt < int(ExclPfIDs.size()))
        ExclPfIDs[CalcPfCnt] = SelPfIDs[i];
    return true;
}

void OneLoop(int i)
{
    PfInclStat[1][i] = 2;
    letEventsRunOnTimer();
    if (OpCancelled)
        return;
    if (PerEndDte > RptEndDte)
        PerEndDte = RptEndDte;
    if (PerEndDte > 0) {
        if (periodRoutines().getEndBal)
            periodRoutines().getEndBal(i);
        else
            GetEndBal(i);
    }
    if (OpCancelled)
        return;
    if (EndBalDte[i] == 0) {
        GrfHaveData = false;
        return;
    }
    WgtBegDte = PerBegDte;
    WgtEndDte = PerEndDte;
    if (PerBegDte == RecDte)
        return;
    GetBegBal(i);
    if (BegVal[0][i].isZero() || EndBalDte[i] < PerBegDte ||
        (PfInclStat[1][i] != 0 && PerFreq != 0))
        return;
    if (PerFreq == 0) {
        PerBegDte = BegBalDte[i];
        PerEndDte = EndBalDte[i];
    }
    if (PerEndDte == PerBegDte)
        return;
    FlowFirst = 1;
    FlowCnt = 1;
    Main(i);
    IrrNegEnd = false;
    if (ChartSlot > 0 && PerFreq == 0)
        SaveChartVals(i);
}

void PfPeriodLoop(int i)
{
    PerIdx = 1;
    // Each pass moves the period end on; the passes cannot outnumber the report's periods.
    for (int pass = 0; pass <= PerCnt + 1; ++pass) {
        TranAmtSum = Currency();
        if (PerEndDte >= PfStopDte[i] || PerEndDte >= RptEndDte)
            return;
        const int previousEnd = PerEndDte;
        PerBegDte = PerEndDte;
        VNCOM::NextPerEnd();
        if (PerEndDte <= previousEnd)
            return;
        LaterPeriod = 0;
        OneLoop(i);
        if (OpCancelled)
            return;
        if (EndBalDte[i] != 0) {
            if (PerBegDte != PfFirstDte[i] &&
                (!EndVal[0][i].isZero() || EndBalDte[i] == PerEndDte)) {
                PerBegDte = PfFirstDte[i];
                // The span from the portfolio's start is set up only for a report that computes
                // it: nothing else reads its beginning value before the next period sets its own.
                if (periodRoutines().spanFromStart) {
                    GetBegBal(i);
                    BegBalBkmk[i] = SavedBegBkmk[i];
                    FlowFirst = 1;
                    FlowCnt = 1;
                    periodRoutines().spanFromStart(i);
                    if (OpCancelled)
                        return;
                }
            }
            VNCOM::PrtLine();
        }
    }
}

void SaveChartVals(int i)
{
    if (!(FuncMode == Mode::DAZ || FuncMode == Mode::GraphRet) || RollAvg)
        return;
    ++ChartEntryCnt;
    const int n = ChartEntryCnt;
    const int s = ChartSlot;
    if (s < 0 || s > 5)
        return;
    if (int(ChartVals.size()) <= s)
        ChartVals.resize(6);
    if (int(ChartLbls.size()) <= s)
        ChartLbls.resize(6);
    if (int(ChartVals[s].size()) <= n)
        ChartVals[s].resize(n + 1);
    if (int(ChartLbls[s].size()) <= n)
        ChartLbls[s].resize(n + 1);
    ChartVals[s][n][0] = EndVal[0][i].toDouble();
    ChartVals[s][n][1] = EndVal[1][i].toDouble();
    ChartLbls[s][n] = SelPfIDs[i];
    if (EndBalDte[i] != RptEndDte)
        ChartSlotReq = false;
}

void FindFreeChtSlot()
{
    ChartSlot = 0;
    for (int s = 1; s <= 5; ++s) {
        if (!ChartSlotUsed[s]) {
            ChartSlot = s;
            return;
        }
    }
}

} // namespace VNROI
