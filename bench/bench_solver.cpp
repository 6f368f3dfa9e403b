// Solves per second of the money-weighted return solver for periods with 0 to 365 flows.
#include "engine/calcirr.h"
#include "engine/flows.h"
#include "engine/state.h"
#include "entry/state.h"
#include "shell/state.h"

#include <benchmark/benchmark.h>

namespace {

// One year with `flows` deposits spread evenly; a gain ends 8 % above what went in, a loss 20 %
// below. With `days` below 90 the loss is a large one (the short-period search).
void setUpYear(int flows, bool gain, int days = 365)
{
    resetEngineState();
    resetRequestState();
    resetAppState();
    NumSelPf = 1;
    VNCOM::DimRptArrays();
    PerBegDte = 45000;
    PerEndDte = PerBegDte + days;
    FlowCnt = FlowFirst = 1;
    FlowDte[1] = PerBegDte;
    FlowAmt[1] = Currency::fromUnits(100000);
    double invested = 100000;
    for (int i = 1; i <= flows; ++i) {
        RecDte = PerBegDte + 1 + (i - 1) * (days - 1) / std::max(flows, 1);
        TranAmt = Currency::fromUnits(i % 4 == 0 ? -500 : 1000);
        invested += TranAmt.toDouble();
        VNROI::AddCashFlow();
    }
    VNROI::AddFlowEndMark();
    IrrBegVal = 100000;
    IrrEndVal = invested * (gain ? 1.08 : (days < 90 ? 0.15 : 0.8));
    TaxCalc = FeeCalc = false;
}

void solve(benchmark::State &state, bool gain, int days)
{
    setUpYear(int(state.range(0)), gain, days);
    for (auto _ : state) {
        Common::CalcIrr();
        benchmark::DoNotOptimize(IrrTot);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["IrrTot"] = IrrTot;
}

void BM_SolveGain(benchmark::State &state) { solve(state, true, 365); }
void BM_SolveLoss(benchmark::State &state) { solve(state, false, 365); }
void BM_SolveLargeLossMonth(benchmark::State &state) { solve(state, false, 30); }

} // namespace

BENCHMARK(BM_SolveGain)->Arg(0)->Arg(3)->Arg(30)->Arg(365);
BENCHMARK(BM_SolveLoss)->Arg(0)->Arg(3)->Arg(30)->Arg(365);
BENCHMARK(BM_SolveLargeLossMonth)->Arg(3)->Arg(29);

BENCHMARK_MAIN();
