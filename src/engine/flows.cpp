// Set-up of the run arrays and the cash-flow table.
#include "engine/flows.h"
#include "engine/leftout.h"

#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "report/state.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// Sizes the arrays a run works on and keeps its cash flows in four parallel tables (date, amount,
// tax, fee) that share one index. DimRptArrays starts an empty table, AddCashFlow and
// AddFlowEndMark append to it from the shared record and period variables, and SortFlows then
// reduces it to one entry per date. Entries count from 1, because an append raises FlowCnt before
// it writes; slot 0 holds no flow. ReleaseRunArrays empties the tables again, so their contents
// must be read before it.
constexpr int InitialFlowBound = 50;
constexpr int FlowGrowth = 100;

// Gives every row the indices 0..upper. Because assign replaces the contents, values of an earlier
// run are gone even when the size stays the same.
template <typename T> void sizeSlots(SlotArray<T> &a, int upper)
{
    for (auto &row : a)
        row.assign(upper + 1, T{});
}

template <typename T> void sizeRow(std::vector<T> &v, int upper)
{
    v.assign(upper + 1, T{});
}

void sizeFlowTable(int upper)
{
    sizeRow(FlowDte, upper);
    sizeRow(FlowAmt, upper);
    sizeRow(FlowTax, upper);
    sizeRow(FlowFee, upper);
}

template <typename Amount> void growTable(std::vector<int> &dte, std::vector<Amount> &amt,
                                          std::vector<Currency> &tax, std::vector<Currency> &fee)
{
    // The new length comes from the date column and goes to all four, so one index stays valid
    // across them: 51 slots become 151, the bound 50 becomes 150.
    const std::size_t size = dte.size() + FlowGrowth;
    dte.resize(size);
    amt.resize(size);
    tax.resize(size);
    fee.resize(size);
}

bool keepsCmpFlowList()
{
    // Asked for every flow Build takes: the flag first, the text only when it is set.
    return CompOnly && RptDetail == QLatin1String("D");
}

} // namespace

namespace VNCOM {

void DimRptArrays()
{
    // One index more than DimRunArrays gives its arrays: with 3 portfolios these run 0..4, those
    // 0..3.
    const int upper = NumSelPf + 1;
    sizeSlots(PfRptBegBal, upper);
    sizeSlots(PfRptEndBal, upper);
    sizeRow(PfFirstDte, upper);
    sizeRow(PfLastDte, upper);
    sizeRow(PfFirstBal, upper);
    sizeRow(PfFirstTran, upper);
    sizeRow(EndBalDte, upper);
    sizeRow(PfStopDte, upper);
    sizeRow(BegBalBkmk, upper);
    sizeRow(PfNames, upper);
    sizeFlowTable(InitialFlowBound);
    FlowCnt = 0;
    FlowFirst = 0;
    CmpSpanBeg = 0;
    CmpSpanEnd = 0;
}

void GrowFlowArrays()
{
    growTable(FlowDte, FlowAmt, FlowTax, FlowFee);
}

bool SortFlows()
{
    if (FlowCnt <= 1)
        return true;
    // Sorts entry numbers instead of the entries, so that the four columns stay together without
    // being moved. Dates 5, 3, 5 with amounts 10, 20, 30 give the order 2, 1, 3 and end as 3: 20
    // and 5: 40, with FlowCnt 2.
    std::vector<int> order(FlowCnt);
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return FlowDte[a] < FlowDte[b]; });

    std::vector<int> dte(FlowCnt + 1);
    std::vector<CurrencySum> amt(FlowCnt + 1), tax(FlowCnt + 1), fee(FlowCnt + 1);
    int k = 0;
    for (int i : order) {
        // The test for k == 0 opens the first entry whatever its date; without it a flow dated 0
        // would match the blank dte[0] and be added to slot 0.
        if (k == 0 || FlowDte[i] != dte[k]) {
            ++k;
            dte[k] = FlowDte[i];
        }
        amt[k] += FlowAmt[i];
        tax[k] += FlowTax[i];
        fee[k] += FlowFee[i];
    }
    // A day's flows are one input of the solver each: checked there, once.
    bool inRange = true;
    // Once one sum is out of range, inRange stays false across all three columns, yet every entry
    // is still written.
    const auto kept = [k, &inRange](const std::vector<CurrencySum> &sums) {
        std::vector<Currency> out(k + 1);
        for (int j = 1; j <= k; ++j) {
            inRange = inRange && sums[j].inRange();
            out[j] = VNROI::nearestAmount(sums[j]);
        }
        return out;
    };
    // The table shrinks to exactly k + 1 slots, so the next append has to grow it first.
    dte.resize(k + 1);
    FlowDte = std::move(dte);
    FlowAmt = kept(amt);
    FlowTax = kept(tax);
    FlowFee = kept(fee);
    FlowCnt = k;
    return inRange;
}

void NullProc1(int) {}
void NullProc4(int) {}

} // namespace VNCOM

namespace VNROI {

void DimRunArrays()
{
    const int upper = NumSelPf;
    sizeSlots(BegVal, upper);
    sizeSlots(EndVal, upper);
    sizeSlots(PerDaz, upper);
    sizeSlots(AnnDaz, upper);
    sizeSlots(DazFail, upper);
    sizeSlots(PfInclStat, upper);
    sizeRow(BegBalDte, upper);
    sizeRow(BegBalBkmk, upper);
    sizeRow(SavedBegBkmk, upper);
    sizeSlots(PfFlowSum, upper);
    sizeSlots(PfTaxSum, upper);
    sizeSlots(PfFeeSum, upper);
    sizeRow(CmpExcluded, upper);
    // The count is raised to at least 0 before the cast, since a negative one would become a huge
    // unsigned size.
    PfMissed.assign(size_t(std::max(upper, 0)) + 1, MissedPeriods());
    sizeRow(ExclPfIDs, upper);
    sizeSlots(CmpSaved, upper);
    // The two arrays by portfolio and period are sized only for what a run reads: the asset
    // weights for a composite (each pass weighs period 1), the benchmark values for a request
    // with benchmarks. Otherwise they stay empty, so that a report's memory does not grow with
    // portfolios x periods for arrays it never reads.
    sizeAssetWeights(1);
    sizeSlots(RollDazSum, upper);
    sizeSlots(RollAnnSum, upper);
    sizeRow(RollCnt, upper);
    sizeRow(PfRunBeg, upper);
    sizeRow(PfRunEnd, upper);
    const bool benchmarks = NumIdx > 0;
    IdxDrawFlag.assign(benchmarks ? std::size_t(NumIdx) + 1 : 0, false);
    const bool byPeriod = PerFreq != 0 && !RollAvg && !RollGrf;
    // Zero periods without benchmarks; with them, PerCnt 12 gives slots 0..12 for a run by period,
    // and a single slot 0 for rolling runs or when PerFreq is 0.
    const int periods = !benchmarks ? 0 : byPeriod ? std::max(PerCnt, 0) + 1 : 1;
    for (auto &slot : IdxInvVal)
        slot.assign(periods, std::vector<std::vector<double>>(std::size_t(NumIdx) + 1,
                                                              std::vector<double>(upper + 1)));
    if (RptDetail == QLatin1String("D")) {
        sizeRow(CmpFlowDte, InitialFlowBound);
        sizeRow(CmpFlowAmt, InitialFlowBound);
        sizeRow(CmpFlowTax, InitialFlowBound);
        sizeRow(CmpFlowFee, InitialFlowBound);
    }
}

// Replaces both dimensions, so weights already gathered are lost; call it before the passes that
// fill them.
void sizeAssetWeights(int periods)
{
    const std::size_t weighted = CompFlg ? std::size_t(std::max(NumSelPf, 0)) + 1 : 0;
    for (auto &pass : CmpAssetWgt)
        pass.assign(weighted, std::vector<CurrencySum>(std::size_t(std::max(periods, 0)) + 1));
}

void AddCashFlow()
{
    ++FlowCnt;
    // Grows while the new entry would take the last slot: with 51 slots, entry 50 triggers it. The
    // signed cast matters for an empty table, where size() - 1 would wrap and no growth would
    // follow.
    while (FlowCnt >= int(FlowDte.size()) - 1)
        VNCOM::GrowFlowArrays();
    FlowDte[FlowCnt] = RecDte;
    FlowAmt[FlowCnt] = TranAmt;
    FlowTax[FlowCnt] = TranTaxAmt;
    FlowFee[FlowCnt] = TranFeeAmt;
    // This list has its own count and is not touched by SortFlows, so it keeps flows of one date
    // apart, in the order they were added.
    if (keepsCmpFlowList()) {
        ++CmpFlowCnt;
        while (CmpFlowCnt >= int(CmpFlowDte.size()) - 1)
            GrowCmpFlowList();
        CmpFlowDte[CmpFlowCnt] = RecDte;
        CmpFlowAmt[CmpFlowCnt] = TranAmt;
        CmpFlowTax[CmpFlowCnt] = TranTaxAmt;
        CmpFlowFee[CmpFlowCnt] = TranFeeAmt;
    }
}

void AddFlowEndMark()
{
    ++FlowCnt;
    while (FlowCnt >= int(FlowDte.size()) - 1)
        VNCOM::GrowFlowArrays();
    // The date places the mark behind every flow dated up to PerEndDte when SortFlows runs, and
    // its zero amounts change no sum.
    FlowDte[FlowCnt] = PerEndDte + 1;
    FlowAmt[FlowCnt] = {};
    FlowTax[FlowCnt] = {};
    FlowFee[FlowCnt] = {};
}

void GrowCmpFlowList()
{
    growTable(CmpFlowDte, CmpFlowAmt, CmpFlowTax, CmpFlowFee);
}

// FlowCnt and the other counters keep their values while the tables become empty, so they no
// longer describe valid entries until DimRptArrays sets up the next run.
void ReleaseRunArrays()
{
    FlowDte = {};
    FlowAmt = {};
    FlowTax = {};
    FlowFee = {};
    CmpFlowDte = {};
    CmpFlowAmt = {};
    CmpFlowTax = {};
    CmpFlowFee = {};
    PfFirstBal = {};
    PfFirstDte = {};
    PfRptBegBal = {};
    PfStopDte = {};
    PfFirstTran = {};
    CmpExcluded = {};
    PfMissed = {};
    PfNames = {};
    BegBalBkmk = {};
    SavedBegBkmk = {};
    EndVal = {};
    BegVal = {};
    PfFeeSum = {};
    PfTaxSum = {};
    PfFlowSum = {};
    PfInclStat = {};
    AnnDaz = {};
    PerDaz = {};
    DazFail = {};
    CmpSaved = {};
}

} // namespace VNROI
