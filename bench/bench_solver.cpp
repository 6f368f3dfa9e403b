// Solves per second of the money-weighted return solver over periods with 0 to 365 flows in
// several patterns: gains and losses, money put in early or late in the period, many small flows,
// withdrawals among the deposits. Every result is checked against the money-weighted equation: the
// beginning value equals the ending value and the flows discounted at the period's growth.
#include "benchtiming.h"
#include "engine/calcirr.h"
#include "engine/enginefixture.h"
#include "engine/flows.h"
#include "engine/state.h"
#include "entry/state.h"
#include "shell/state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

enum Pattern { Even, Early, Late, Small, Mixed };

struct Case
{
    Pattern pattern;
    int flows;
    double growth; // ending value / money put in
    int days = 365;
};

// Day (1 .. days - 1) and amount of flow i of n in `pattern`; no flow falls on the first day,
// whose deposits the gain side leaves out.
void flowOf(Pattern pattern, int i, int n, int days, int &day, double &amount)
{
    const int span = days - 1;
    switch (pattern) {
    case Even:
        day = 1 + (i - 1) * span / std::max(n, 1);
        amount = i % 4 == 0 ? -500 : 1000;
        break;
    case Early: // the first tenth of the period
        day = 1 + (i - 1) * std::max(span / 10, 1) / std::max(n, 1);
        amount = 5000;
        break;
    case Late: // the last tenth
        day = days - 1 - (i - 1) * std::max(span / 10, 1) / std::max(n, 1);
        amount = 5000;
        break;
    case Small: // small flows on a large balance
        day = 1 + (i - 1) * span / std::max(n, 1);
        amount = i % 2 ? 10 : -7.5;
        break;
    case Mixed: // large withdrawals and deposits in turn
        day = 1 + (i - 1) * span / std::max(n, 1);
        amount = i % 2 ? 20000 : -15000;
        break;
    }
}

void setUp(const Case &c)
{
    resetEngineState();
    resetRequestState();
    resetAppState();
    NumSelPf = 1;
    VNCOM::DimRptArrays();
    PerBegDte = 45000;
    PerEndDte = PerBegDte + c.days;
    FlowCnt = FlowFirst = 1;
    const double begin = c.pattern == Small ? 1000000 : 100000;
    FlowDte[1] = PerBegDte;
    FlowAmt[1] = Currency::fromDouble(begin);
    std::vector<std::pair<int, double>> flows;
    for (int i = 1; i <= c.flows; ++i) {
        int day = 0;
        double amount = 0;
        flowOf(c.pattern, i, c.flows, c.days, day, amount);
        flows.push_back({day, amount});
    }
    // The flow table is in date order.
    std::stable_sort(flows.begin(), flows.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    double invested = begin;
    for (const auto &[day, amount] : flows) {
        RecDte = PerBegDte + day;
        TranAmt = Currency::fromDouble(amount);
        invested += amount;
        VNROI::AddCashFlow();
    }
    VNROI::AddFlowEndMark();
    IrrBegVal = begin;
    IrrEndVal = std::round(invested * c.growth * 100) / 100;
    TaxCalc = FeeCalc = false;
}

// Largest relative residual accepted: a return off by far less than its printed 0.01 %.
constexpr double Tolerance = 1e-7;

struct Checked
{
    std::string name;
    double irrTot;
    double residual;
};

std::vector<Checked> &checked()
{
    static std::vector<Checked> c;
    return c;
}

void solve(benchmark::State &state, const Case &c)
{
    setUp(c);
    for (auto _ : state) {
        Common::CalcIrr();
        benchmark::DoNotOptimize(IrrTot);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["IrrTot"] = IrrTot;
    const double residual = EngineFixture::relativeResidual();
    state.counters["residual"] = residual;
    checked().push_back({"pattern " + std::to_string(int(c.pattern)) + ", " +
                             std::to_string(c.flows) + " flows, ending " +
                             std::to_string(c.growth).substr(0, 5) + " x put in, " +
                             std::to_string(c.days) + " days",
                         IrrTot, residual});
}

// Arguments: pattern, flows, growth in per mille of the money put in, days.
void BM_Solve(benchmark::State &state)
{
    solve(state, {Pattern(state.range(0)), int(state.range(1)), double(state.range(2)) / 1000,
                  int(state.range(3))});
}

void cases(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"pattern", "flows", "growth", "days"});
    for (const int flows : {0, 3, 30, 365})
        for (const int growth : {1080, 800})
            b->Args({Even, flows, growth, 365});
    for (const Pattern p : {Early, Late, Mixed})
        for (const int growth : {1080, 800})
            b->Args({p, 30, growth, 365});
    for (const int growth : {1005, 995})
        b->Args({Small, 365, growth, 365});
    // Large losses over a month (the short-period search) and ten years of monthly flows.
    for (const int flows : {3, 29})
        b->Args({Even, flows, 150, 30});
    for (const int growth : {1500, 700})
        b->Args({Even, 120, growth, 3652});
}

} // namespace

BENCHMARK(BM_Solve)->Apply(cases)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
    "best", BenchTiming::best);

int main(int argc, char **argv)
{
    if (!BenchTiming::runBenchmarks(argc, argv))
        return 1;
    // pattern: 0 even, 1 early, 2 late, 3 many small, 4 mixed.
    std::printf("\nEvery result against the money-weighted equation (relative residual, at most "
                "%.0e):\n",
                Tolerance);
    int failed = 0;
    std::string last;
    for (const Checked &c : checked()) {
        if (c.name == last)
            continue; // the same case's repetitions
        last = c.name;
        const bool ok = c.residual >= 0 && c.residual <= Tolerance;
        failed += ok ? 0 : 1;
        std::printf("  %-58s return %10.6f %%  residual %.1e%s\n", c.name.c_str(), c.irrTot * 100,
                    c.residual, ok ? "" : "  FAILED");
    }
    return failed > 0 ? 1 : 0;
}
