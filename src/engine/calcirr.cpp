// The money-weighted return solver: the searches for the daily rate d with PV(d) = beginning value,
// as the design lays them down, and the results they leave.
//
// Money grows over t days by the factor g^(t/c) with g = 1 + d·c and c = CmpdDays (the present
// values: presentvalue.cpp). Every search here is bounded, and a result that is not a finite number
// is reported as "not available" (NaN) or "beyond range" (999999), never printed as a number. The
// loss side's halvings take a shortcut with the same result (rateshortcut.cpp); so does the gain
// side where an estimate settles a trial's side.
#include "engine/calcirr.h"

#include "app/state.h"
#include "engine/solver.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "platform/vectorstate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace Solver;

namespace {

constexpr double BeyondRange = 999999;
constexpr double ProbeRate = 9999999999.0 / YearDays;

double positivePv(double rate)
{
    IrrTot = rate;
    double pv = 0;
    Common::CalAnnRoi(pv);
    return pv;
}

// Bisection over [0, probe rate]. A withdrawal on the first day is left out of the present value,
// which can then stay below the beginning value at 0 % and put the rate below 0; the bracket then
// starts at the low anchor of the step-down, whose present value lies above the beginning value.
void PosLoopBin(double &pv, double lowAnchor)
{
    const double beg = P.beg;
    IrrDayRate = 0;
    double lo = lowAnchor < 0 && positivePv(0) < beg ? lowAnchor : 0;
    double hi = ProbeRate;
    pv = positivePv(hi);
    if (pv > beg)
        IrrNoConv = true;
    else if (pv == beg) {
        IrrDayRate = hi;
        return;
    }
    double last = hi;
    for (int k = 1;; ++k) {
        const double mid = (hi + lo) / 2;
        if (hi - lo < GainBracket || mid == lo || mid == hi || k > BisectionTrials) {
            IrrDayRate = last;
            if (k > BisectionTrials)
                IrrNoConv = true;
            return;
        }
        pv = positivePv(mid);
        last = mid;
        if (pv > beg)
            lo = mid;
        else if (pv < beg)
            hi = mid;
        else if (pv == beg) {
            IrrDayRate = mid;
            return;
        }
    }
}

// Positive search: probe, step down to a low anchor, step up past the root, then chords anchored
// at the low end, bisection as the fallback.
SearchEnd PosLoop(double &pv)
{
    const double beg = P.beg;
    IrrDayRate = 0;
    double r = ProbeRate;
    // Each trial below only tells a side of beg, but for the last of its steps: where the
    // estimate settles the side, the present value is not computed (IrrTot still takes the rate).
    int side = certainSide(r);
    if (side == 0) {
        pv = positivePv(r);
        side = pv > beg ? 1 : pv < beg ? -1 : 0;
    } else {
        IrrTot = r;
    }
    if (side > 0) {
        IrrNoConv = true;
        IrrDayRate = r;
        return SearchEnd::BeyondRange;
    }

    // A flow on the first day is left out of this present value, so it may stay below the
    // beginning value at every rate; the steps end where the growth factor would reach 0.
    double a = 0.06;
    pv = 0;
    while (pv < beg) {
        a -= 0.01;
        r = a / YearDays;
        if (1 + r * P.c <= 0)
            return SearchEnd::NoRate;
        if (certainSide(r) < 0) {
            IrrTot = r;
            continue;
        }
        pv = positivePv(r);
        if (pv == beg) {
            IrrDayRate = r;
            return SearchEnd::Found;
        }
    }
    const double low = r;
    const double lowPv = pv;

    // 2e10 a year lies beyond the probe rate, so eleven trials suffice.
    a = 0.2;
    while (pv > beg && a < 2e10) {
        a *= 10;
        r = a / YearDays;
        if (a < 2e10 && certainSide(r) > 0) {
            IrrTot = r;
            continue;
        }
        pv = positivePv(r);
        if (pv == beg) {
            IrrDayRate = r;
            return SearchEnd::Found;
        }
    }

    bool havePrevious = false;
    double previous = 0;
    for (int k = 0;;) {
        if ((havePrevious && std::fabs(r - previous) <= ChordStep) ||
            std::fabs(pv - beg) / beg <= GainTolerance) {
            IrrDayRate = r;
            return SearchEnd::Found;
        }
        const double slope = (pv - lowPv) / (r - low);
        previous = r;
        havePrevious = true;
        r = low + (beg - lowPv) / slope;
        if (r < 0 || k > ChordTrials || !std::isfinite(r)) {
            PosLoopBin(pv, low);
            return IrrNoConv ? SearchEnd::BeyondRange : SearchEnd::Found;
        }
        // A step this small ends the search at the next test whatever the present value at r,
        // which nothing reads after the search: it is not computed.
        if (RateShortcut && std::fabs(r - previous) <= ChordStep) {
            IrrTot = r;
            IrrDayRate = r;
            return SearchEnd::Found;
        }
        pv = positivePv(r);
        ++k;
    }
}

// The power to which 0.0001 is raised for the floor's growth factor: c over a year, or over the
// period when that is shorter.
double floorPower()
{
    const double span = Common::SpanUnderYear(PerBegDte, PerEndDte) ? P.n : YearDays;
    return P.c / span;
}

// Growth factor 1 + d·c at which money keeps 0.0001 of its value over a year, or over the period
// when that is shorter.
double floorGrowth()
{
    static Solver::RepeatedPow power;
    return power(0.0001, floorPower());
}

// The floor's growth factor as its logarithm. Under annual compounding, over a period of a few
// days the factor underflows to 0 (0.0001^365.25 for one day), whose logarithm is -inf; the
// logarithm itself is then taken from the power.
double floorLogGrowth()
{
    const double growth = floorGrowth();
    return growth > 0 ? std::log(growth) : floorPower() * std::log(0.0001);
}

double floorRate()
{
    return (floorGrowth() - 1) / P.c;
}

} // namespace

namespace Solver {

RateHalving::Step RateHalving::halveAt(double mid)
{
    IrrTot = mid;
    Common::NegCalAnnRoi(pv);
    r = IrrTot;
    if (std::isnan(pv))
        return Step::NotAvailable;
    if (!IrrBestPv || std::fabs(P.beg - *IrrBestPv) >= std::fabs(P.beg - pv)) {
        IrrBestPv = pv;
        IrrDayRate = r;
    }
    if (pv > P.beg)
        low = r;
    else if (pv < P.beg)
        high = r;
    else {
        IrrDayRate = r;
        return Step::Equal;
    }
    return Step::Moved;
}

SearchEnd RateHalving::finish() const
{
    if (std::fabs(1 + IrrDayRate * P.c) < TotalLossGrowth)
        TotalLoss = 1;
    if (withinTolerance(P.beg, pv)) {
        IrrDayRate = r;
        return SearchEnd::Found;
    }
    return SearchEnd::OutsideTolerance;
}

} // namespace Solver

namespace {

// The shortcut of the halvings, with what the plain halvings read put back where it gives no
// result.
std::optional<SearchEnd> shortcut(double &pv, double floorRate, double floorPv)
{
    const double pvBefore = pv;
    const double trial = IrrTot;
    const double guard = IrrAnn;
    const double dayRate = IrrDayRate;
    const auto bestPv = IrrBestPv;
    const int totalLoss = TotalLoss;
    if (const auto end = shortcutRateBisection(pv, floorRate, floorPv))
        return end;
    pv = pvBefore;
    IrrTot = trial;
    IrrAnn = guard;
    IrrDayRate = dayRate;
    IrrBestPv = bestPv;
    TotalLoss = totalLoss;
    return std::nullopt;
}

// The negative search as bisection over rates between the floor rate and 0.
SearchEnd negativeSearchByRate(double &pv)
{
    const double beg = P.beg;
    const double r = floorRate();
    // The shortcut first, before the floor's present value, where a bound of it is all it needs.
    const std::optional<FloorTrial> floorBound = RateShortcut ? floorTrial(r) : std::nullopt;
    if (floorBound) {
        IrrTot = floorBound->rate;
        IrrAnn = floorBound->guard;
        if (const auto end = shortcut(pv, r, floorBound->pvBelow))
            return *end;
    }
    IrrTot = r;
    Common::NegCalAnnRoi(pv);
    // Where the floor's present value overflows, NegCalAnnRoi computes it at a raised rate (a
    // period of a few days under annual compounding, or of a century): that value says nothing of
    // how close the floor itself lies to the root.
    const bool atFloor = IrrTot == r;
    if (P.end > 0 && pv < beg) {
        IrrNoConv = true;
        IrrDayRate = r;
        return SearchEnd::BeyondRange;
    }
    if (atFloor && std::fabs(beg - pv) <= FloorCloseness * beg) {
        IrrDayRate = r;
        return SearchEnd::Found;
    }
    // The shortcut tried above would end as it did there.
    if (RateShortcut && !floorBound)
        if (const auto end = shortcut(pv, r, pv))
            return *end;
    RateHalving h{r, 0, r, pv};
    for (int k = 0;; ++k) {
        const double mid = (h.high + h.low) / 2;
        if (h.goesOn(mid, k, closeEnough(beg, h.pv))) {
            const RateHalving::Step step = h.halveAt(mid);
            pv = h.pv;
            if (step == RateHalving::Step::Equal)
                return SearchEnd::Found;
            continue;
        }
        return h.finish();
    }
}

// The negative search over u = log(1 + d·c) between the floor's growth factor and 1: the same
// bisection, but on a variable that keeps its digits however close the factor comes to 0.
SearchEnd negativeSearchByLogGrowth(double &pv)
{
    const double beg = P.beg;
    double low = floorLogGrowth();
    double high = 0;
    P.logSolved = true;
    P.logGrowth = low;
    pv = negativeLogPv(low);
    if (P.end > 0 && pv < beg) {
        IrrNoConv = true;
        IrrDayRate = std::expm1(low) / P.c;
        return SearchEnd::BeyondRange;
    }
    double bestPv = pv;
    for (int k = 0; k < HalvingTrials; ++k) {
        const double mid = (high + low) / 2;
        if (mid == low || mid == high || closeEnough(beg, pv))
            break;
        pv = negativeLogPv(mid);
        if (std::fabs(beg - bestPv) >= std::fabs(beg - pv)) {
            bestPv = pv;
            P.logGrowth = mid;
        }
        if (pv > beg)
            low = mid;
        else if (pv < beg)
            high = mid;
        else
            break;
    }
    pv = bestPv;
    IrrBestPv = bestPv;
    IrrDayRate = std::expm1(P.logGrowth) / P.c;
    if (withinTolerance(beg, bestPv))
        return SearchEnd::Found;
    P.logSolved = false;
    return SearchEnd::OutsideTolerance;
}

// The last resort for a loss whose terms cancel past a double's digits: the bisection over log g
// once more, on the equation in Wide (widePeriod), down to the two ends of its bracket rounding
// to the same double. A present value within the tolerance may then lie between two doubles: the
// root is taken where it lies within Tolerance of log g for every amount the double beginning and
// ending values may stand for, which decides the period's growth to 1e-9 of itself. Elsewhere,
// and where the equation does not change side between the floor and 1, OutsideTolerance (the
// caller keeps the double searches' end).
SearchEnd negativeSearchByWideLogGrowth(double &pv)
{
    const std::optional<WidePeriod> e = widePeriod();
    Wide low = floorLogGrowth();
    Wide high = 0;
    if (!e || !(e->excess(low) > 0) || !(e->excess(high) < 0))
        return SearchEnd::OutsideTolerance;
    for (int k = 0; k < HalvingTrials && double(low) != double(high); ++k) {
        const Wide mid = (low + high) / 2;
        if (mid == low || mid == high)
            break;
        (e->excess(mid) > 0 ? low : high) = mid;
    }
    const Wide u = (low + high) / 2;
    if (!(e->excess(u - Tolerance) > e->slack(u - Tolerance) &&
          e->excess(u + Tolerance) < -e->slack(u + Tolerance)))
        return SearchEnd::OutsideTolerance;
    P.logSolved = true;
    P.logGrowth = double(u);
    pv = double(e->beg + e->excess(u));
    IrrBestPv = pv;
    IrrDayRate = std::expm1(P.logGrowth) / P.c;
    return SearchEnd::Found;
}

// Whether the double searches' tolerance test could be trusted at the rate they found: a sum of
// k terms in doubles is off by at most k roundings of the sum of the terms' sizes (the standard
// bound of a running sum). The terms are end·D and -flow·g^(-t/c), where D = g^(-n/c): at a loss
// g^(-t/c) grows with t, so no term is larger than its amount times D. Where that error could
// reach the tolerance, the terms cancel past the digits a double holds and the doubles may have
// stopped beside the root.
bool doublesDecide()
{
    bool up = P.end > 0;
    bool down = P.end < 0;
    double amounts = std::fabs(P.end);
    double deposits = 0;
    for (const Flow &f : P.flows) {
        up = up || f.amount < 0;
        down = down || f.amount > 0;
        amounts += std::fabs(f.amount);
        deposits += std::max(f.amount, 0.0);
    }
    // Terms of one sign alone cannot cancel.
    if (!(up && down))
        return true;
    const double roundings = double(P.flows.size() + 2) * std::numeric_limits<double>::epsilon();
    // Where the ending value passes the Deposits, the positive terms (end·D and the Withdrawals')
    // exceed the negative ones (the Deposits', at most deposits·D) by the present value, which
    // lies within the tolerance of the beginning value: D is at most pv / (end - deposits) and
    // the terms' sizes at most pv·spread, without a power. 4 covers the present value's distance
    // from the beginning value and the rounding of the bound itself.
    if (P.end > deposits) {
        const double spread = 1 + 2 * deposits / (P.end - deposits);
        if (4 * roundings * spread < Tolerance)
            return true;
    }
    const double logG = P.logSolved ? P.logGrowth : std::log1p(IrrDayRate * P.c);
    const double size = amounts * std::exp(-logG * P.wn);
    return roundings * size < Tolerance * P.beg;
}

// The negative search: bisection over rates as far as it meets its tolerance. Near the floor,
// 1 + d·c keeps few digits beyond those of 1, and for periods under 90 days under annual
// compounding the floor itself rounds to a factor of 0 (a loss of 100 %); where the rate form
// ends without a result, the period is solved again over the logarithm of the factor.
SearchEnd NegLoop(double &pv)
{
    SearchEnd end = negativeSearchByRate(pv);
    if (end != SearchEnd::Found) {
        const double ratePv = pv;
        const double rate = IrrDayRate;
        const bool noConv = IrrNoConv;
        const int totalLoss = TotalLoss;
        const auto bestPv = IrrBestPv;
        IrrNoConv = false;
        TotalLoss = 0;
        SearchEnd again = negativeSearchByLogGrowth(pv);
        // Terms many times the beginning value cancel past the digits a double holds: no present
        // value summed in doubles comes within the tolerance, though the root lies above the
        // floor.
        if (again == SearchEnd::OutsideTolerance)
            again = negativeSearchByWideLogGrowth(pv);
        if (again == SearchEnd::OutsideTolerance) {
            P.logSolved = false;
            pv = ratePv;
            IrrDayRate = rate;
            IrrNoConv = noConv;
            TotalLoss = totalLoss;
            IrrBestPv = bestPv;
        } else {
            end = again;
        }
    }
    // A point the doubles accepted where their sum cannot decide is taken from the Wide pass,
    // which gives the root itself; where it decides nothing, the doubles' point stands.
    if (end == SearchEnd::Found && !doublesDecide()) {
        double widePv = pv;
        if (negativeSearchByWideLogGrowth(widePv) == SearchEnd::Found) {
            pv = widePv;
            IrrNoConv = false;
            TotalLoss = 0;
        }
    }
    if (end == SearchEnd::OutsideTolerance) {
        // A return series of a graph goes on through such a period at a rate of 0; the
        // balance/deposit/withdrawal graph shows the period's own figures, which it has not.
        if (EntryCtl.origin == RequestOrigin::Graph && FuncMode != Mode::GrfPf)
            IrrDayRate = 0;
        else
            IrrNegEnd = true;
    }
    return end;
}

// The period's growth when the rate lies beyond the probe: the annual rate is out of range, but
// over a short period the growth is an ordinary number. Searched as u = log(1 + d·c) above the
// probe's value; nothing when no such u is found.
std::optional<double> periodReturnBeyondProbe()
{
    const double beg = P.beg;
    double low = std::log1p(ProbeRate * P.c);
    if (!(positiveLogPv(low) > beg))
        return std::nullopt;
    double high = 2 * low;
    for (int k = 0; positiveLogPv(high) > beg; ++k) {
        if (k == 60)
            return std::nullopt;
        low = high;
        high *= 2;
    }
    for (int k = 0; k < HalvingTrials; ++k) {
        const double mid = (high + low) / 2;
        if (mid == low || mid == high)
            break;
        const double pv = positiveLogPv(mid);
        if (pv > beg)
            low = mid;
        else if (pv < beg)
            high = mid;
        else
            low = high = mid;
    }
    return std::expm1((high + low) / 2 * P.n / P.c);
}

// Results after a positive search beyond range: the annualized return is beyond range; the period
// return is the period's own growth where it can be found.
void ROIHiLimit(double &)
{
    IrrAnn = BeyondRange;
    if (const auto total = periodReturnBeyondProbe()) {
        IrrTot = *total;
        return;
    }
    if (PerDays < 366) {
        const double total = std::pow(P.c * IrrDayRate + 1, PerDays / P.c) - 1;
        IrrTot = std::isfinite(total) ? total : BeyondRange;
    }
}

void setPassFailed()
{
    if (TaxCalc)
        IrrFailAT = true;
    else
        IrrFail = true;
}

double beyondRangeIfInfinite(double v)
{
    return std::isinf(v) && v > 0 ? BeyondRange : v;
}

void solve()
{
    const double beg = IrrBegVal;
    const double end = IrrEndVal;
    if (beg == 0) {
        setPassFailed();
        return;
    }

    const double invested = loadPeriod();

    if (end < 0) {
        setPassFailed();
        return;
    }
    if (invested == end) {
        IrrTot = 0;
        return;
    }
    PerDays = PerEndDte - PerBegDte;

    if (FlowCnt - FlowFirst <= 1) {
        IrrTot = end / beg - 1;
        // Over zero days there is nothing to annualize; a negative growth factor has no power.
        IrrAnn = PerDays == 0 ? NotAvailable
                              : (std::pow(1 + IrrTot, P.c / PerDays) - 1) * YearDays / P.c;
        const bool fromEntry = EntryCtl.origin == RequestOrigin::ReportEntry;
        if (fromEntry && (EntryCtl.OptAnn == 0 ||
                          (EntryCtl.OptAnn == 1 && Common::SpanUnderYear(PerBegDte, PerEndDte))))
            IrrAnn = IrrTot;
        if (IrrTot > 99999)
            IrrTot = BeyondRange;
        if (IrrAnn > 99999)
            IrrAnn = BeyondRange;
        return;
    }
    if (PerDays <= 0) {
        // Flows over a period without days have no rate.
        IrrTot = NotAvailable;
        IrrAnn = NotAvailable;
        return;
    }

    double pv = 0;
    bool skipTotalLossTest = false;
    if (invested > end) {
        NegLoop(pv);
        if (OpCancelled)
            return;
        skipTotalLossTest = IrrNoConv;
    } else {
        if (PosLoop(pv) == SearchEnd::NoRate) {
            IrrTot = NotAvailable;
            IrrAnn = NotAvailable;
            setPassFailed();
            return;
        }
        if (IrrNoConv) {
            ROIHiLimit(pv);
            return;
        }
    }
    if (!skipTotalLossTest && TotalLoss == 1) {
        setPassFailed();
        return;
    }
    if (P.logSolved) {
        IrrAnn = YearDays * std::expm1(P.logGrowth) / P.c;
        IrrTot = std::expm1(P.logGrowth * P.n / P.c);
        return;
    }
    IrrAnn = IrrDayRate * YearDays;
    const double growth = P.c * IrrDayRate + 1;
    IrrTot = growth < 0 ? NotAvailable : std::pow(growth, PerDays / P.c) - 1;
}

} // namespace

namespace Common {

void setRateShortcut(bool enabled)
{
    RateShortcut = enabled;
}

void resetSolverState()
{
    P = {};
    RateShortcut = true;
}

bool SpanUnderYear(int begDte, int endDte)
{
    const int n = endDte - begDte;
    if (n <= 364)
        return true;
    if (n == 365)
        return DayNum::day(begDte) != DayNum::day(endDte);
    return false;
}

void CalcIrr()
{
    // The solver is mostly calls into the maths library; a database read before it may have left
    // the vector registers in a state that makes each such call many times slower.
    VectorState::clearUpperHalves();
    IrrDayRate = 0;
    IrrTot = 0;
    IrrAnn = 0;
    TotalLoss = 0;
    IrrNoConv = false;
    IrrNegEnd = false;
    if (TaxCalc)
        IrrFailAT = false;
    else
        IrrFail = false;
    IrrBestPv.reset();
    if (CmpdDays == 0)
        CmpdDays = YearDays;

    solve();

    IrrTot = beyondRangeIfInfinite(IrrTot);
    IrrAnn = beyondRangeIfInfinite(IrrAnn);
    // A result the negative search could not bring within its tolerance is not available.
    if (IrrNegEnd)
        setPassFailed();
}

} // namespace Common

namespace VNROI {

void keepIrrResult(int t, int p)
{
    // A failed pass has no return: what the search left in IrrTot and IrrAnn is no figure, and
    // nothing that reads the kept return (a dispersion, an average) may take it for one.
    const bool failed = t == 0 ? IrrFail : IrrFailAT;
    PerDaz[t][p] = failed ? NotAvailable : IrrTot;
    AnnDaz[t][p] = failed ? NotAvailable : IrrAnn;
    DazFail[t][p] = failed;
}

void loadIrrResult(int t, int p, bool annualized)
{
    IrrTot = annualized ? AnnDaz[t][p] : PerDaz[t][p];
    IrrNegEnd = DazFail[t][p];
}

} // namespace VNROI
