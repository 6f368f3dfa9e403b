// The money-weighted return solver: the searches for the daily rate d with PV(d) = beginning value,
// as the design lays them down, and the results they leave. Money grows over t days by the factor
// g^(t/c) with g = 1 + d·c and c = CmpdDays (the present values: presentvalue.cpp). Every search
// here is bounded, and a result that is not a finite number is reported as "not available" (NaN) or
// "beyond range" (999999), never printed as a number. The loss side's halvings take a shortcut with
// the same result (rateshortcut.cpp), as does the gain side where an estimate settles a trial.
#include "engine/calcirr.h"

#include "app/state.h"
#include "engine/formats.h"
#include "engine/periods.h"
#include "engine/solver.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/halving.h"
#include "platform/vectorstate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

using namespace Solver;

namespace {

constexpr double BeyondRange = 999999;
// The solves that made the loss side's equation in exact amounts (wideRootSearches).
long long WideSearches = 0;
constexpr double ProbeRate = 9999999999.0 / YearDays;

double positivePv(double rate)
{
    IrrTot = rate;
    double pv = 0;
    Common::CalAnnRoi(pv);
    return pv;
}

// How close to the root a gain's rate must lie for the results it gives: the period's growth
// g^(n/c) within GrowthPrecision of itself (its log moves by n·dr/g for a step dr of the rate), and
// the annual rate (YearDays·d) within the same of 1.
double gainPrecision(double rate)
{
    const double g = 1 + rate * P.c;
    return GrowthPrecision * std::min(1 / YearDays, g / std::max(P.n, 1.0));
}

// A rate and the gain side's present value there.
struct GainPoint
{
    double r;
    double pv;
};

// Where the chords stop: a step's size says nothing of the distance to the root where the chords
// creep (a beginning value many times smaller than a later flow makes each chord move a small part
// of the way; so does a month's large gain taken out), so the equation decides. The rate r stands
// where the present value, as a line certain to within its error (positiveLineAt), changes side
// within gainPrecision of it; else Newton's step from r, kept inside the nearest rates seen on
// either side (above, below: present values above and below the beginning value), or their midpoint
// where it leaves them, until they lie within that width of each other. Where the doubles cannot
// tell the side at r, r stands: they can come no closer.
double settleGain(double r, double above, double below)
{
    const auto probe = [](double x, double &nearAbove, double &nearBelow) -> NewtonLine<double> {
        const double half = gainPrecision(x) / 2;
        if (std::fabs(nearBelow - nearAbove) <= 2 * half)
            return {0, 0, (nearAbove + nearBelow) / 2};
        const GainLine line = positiveLineAt(x, half);
        const double d = line.pv - P.beg;
        if (std::fabs(d) + line.err < std::fabs(line.slope) * half || !(std::fabs(d) > line.err))
            return {0, 0, x};
        return {d, line.slope, std::nullopt};
    };
    return bracketedNewton(above, below, r, BisectionTrials, probe).value_or(r);
}

// The root as the secant through the chords' last two present values puts it, where it lies
// between the nearest rates seen on either side; else the chords' own rate r.
double secantStart(const GainPoint &a, const GainPoint &b, double r, double above, double below)
{
    const double s = b.r - (b.pv - P.beg) * (b.r - a.r) / (b.pv - a.pv);
    return s > std::min(above, below) && s < std::max(above, below) ? s : r;
}

// The half-width over which a line taken at a chord rate near the chords' stop holds: the stop
// comes at a step under ChordStep, and the root then lies within a few such steps of the rate.
constexpr double SettleWidth = 4 * ChordStep;

// The root as Newton's step from a line taken at r over SettleWidth puts it, where the line shows
// the root within gainPrecision of that step (the exact present value within the line's error of
// the line, which lies beyond that error from the beginning value on either side of the step);
// nothing where it does not.
std::optional<double> newtonSettled(const GainLine &line, double r)
{
    constexpr double eps = std::numeric_limits<double>::epsilon();
    const double d = line.pv - P.beg;
    const double move = d / line.slope;
    const double next = r - move;
    const double half = std::min(gainPrecision(r), gainPrecision(next)) / 2;
    // The step as computed lies off the line's root by the roundings of d, the quotient and the
    // difference.
    const double off = 2 * eps * (std::fabs(move) + std::fabs(next));
    if (std::isfinite(next) && std::fabs(next - r) + half <= SettleWidth &&
        line.err < std::fabs(line.slope) * (half - off))
        return next;
    return std::nullopt;
}

// The rate a stop of the chords ends on, at the chords' rate r (before and last: the last two
// present values taken): Newton's step from the line taken at the last where it shows the root,
// else the equation settles it from the secant, within the nearest rates seen on either side.
double settleChords(const GainPoint &before, const GainPoint &last,
                    const std::optional<GainLine> &line, double r, double above, double below)
{
    if (line)
        if (const std::optional<double> settled = newtonSettled(*line, last.r))
            return *settled;
    return settleGain(secantStart(before, last, r, above, below), above, below);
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
    bool spent = false;
    const auto side = [&](double mid) {
        pv = positivePv(mid);
        last = mid;
        return pv > beg ? 1 : pv < beg ? -1 : 0;
    };
    bisect(lo, hi, side, [&](int k) {
        spent = k == BisectionTrials;
        return !spent && hi - lo >= GainBracket;
    });
    IrrDayRate = last;
    if (lo == hi) // a present value equal to the beginning value
        return;
    if (spent)
        IrrNoConv = true;
    // A bracket under GainBracket says as little of the root as a chord's step does.
    else if (!IrrNoConv && hi - lo < GainBracket) {
        P.gainStop = Period::GainStop::Bracket;
        P.gainStopSize = hi - lo;
        IrrDayRate = settleGain(last, lo, hi);
    }
}

// The gain side's probe at the top of the range: true where the present value there still lies
// above the beginning value (the root beyond range). Each trial of the probe and the steps below
// only tells a side of beg, but for the last of its steps: where a bound or the estimate settles
// the side, the present value is not computed (IrrTot still takes the rate).
bool rootBeyondProbe(double &pv)
{
    const double r = ProbeRate;
    int side = certainSide(r);
    if (side == 0) {
        pv = positivePv(r);
        side = pv > P.beg ? 1 : pv < P.beg ? -1 : 0;
    } else
        IrrTot = r;
    if (side > 0) {
        IrrNoConv = true;
        IrrDayRate = r;
    }
    return side > 0;
}

// The step-down from 5 % a year by 1 % to a low anchor r whose present value pv lies at or above
// the beginning value; the search's end where a step ends it. A flow on the first day is left out
// of this present value, so it may stay below the beginning value at every rate; the steps end
// where the growth factor would reach 0.
std::optional<SearchEnd> stepDown(double &pv, double &r)
{
    double a = 0.06;
    pv = 0;
    while (pv < P.beg) {
        a -= 0.01;
        r = a / YearDays;
        if (1 + r * P.c <= 0)
            return SearchEnd::NoRate;
        if (certainSide(r) < 0) {
            IrrTot = r;
            continue;
        }
        pv = positivePv(r);
        if (pv == P.beg) {
            IrrDayRate = r;
            return SearchEnd::Found;
        }
    }
    return std::nullopt;
}

// The step-up by tenfold annual rates from 2 % to a rate r whose present value pv lies below the
// beginning value; 2e10 a year lies beyond the probe rate, so eleven trials suffice.
std::optional<SearchEnd> stepUp(double &pv, double &r)
{
    double a = 0.2;
    while (pv > P.beg && a < 2e10) {
        a *= 10;
        r = a / YearDays;
        if (a < 2e10 && certainSide(r) > 0) {
            IrrTot = r;
            continue;
        }
        pv = positivePv(r);
        if (pv == P.beg) {
            IrrDayRate = r;
            return SearchEnd::Found;
        }
    }
    return std::nullopt;
}

// Positive search: probe, step down to a low anchor, step up past the root, then chords anchored
// at the low end while they close in; the bisection where a chord's rate falls below 0.
SearchEnd PosLoop(double &pv)
{
    const double beg = P.beg;
    IrrDayRate = 0;
    if (rootBeyondProbe(pv))
        return SearchEnd::BeyondRange;
    double r = ProbeRate;
    if (const std::optional<SearchEnd> end = stepDown(pv, r))
        return *end;
    const double low = r;
    const double lowPv = pv;
    if (const std::optional<SearchEnd> end = stepUp(pv, r))
        return *end;

    // The nearest rates seen on either side of the root: the low anchor above the beginning value,
    // the step-up's last rate below it.
    double above = low;
    double below = pv < beg ? r : ProbeRate;
    // The last two rates whose present values were taken, and the line at the last where it was
    // taken as one.
    GainPoint before{low, lowPv};
    GainPoint last{r, pv};
    std::optional<GainLine> line;
    double lastStep = 0;
    for (;;) {
        if (std::fabs(pv - beg) / beg <= GainTolerance) {
            // A present value within GainTolerance of the beginning value leaves the period's
            // growth as far as that from the root, which an annual rate of a short period
            // multiplies past a cent: the equation settles it.
            if (pv == beg) {
                IrrDayRate = r;
                return SearchEnd::Found;
            }
            P.gainStop = Period::GainStop::Tolerance;
            P.gainStopSize = std::fabs(pv - beg);
            (pv > beg ? above : below) = r;
            IrrDayRate = settleChords(before, last, line, r, above, below);
            return SearchEnd::Found;
        }
        (pv > beg ? above : below) = r;
        const double slope = (pv - lowPv) / (r - low);
        const double previous = r;
        r = low + (beg - lowPv) / slope;
        if (r < 0 || !std::isfinite(r)) {
            PosLoopBin(pv, low);
            return IrrNoConv ? SearchEnd::BeyondRange : SearchEnd::Found;
        }
        const double step = std::fabs(r - previous);
        // A step this small ends the chords whatever the present value at r: it is not computed
        // (IrrTot still takes the rate). So does one over half the step before: anchored at one
        // end, the chords close in at about the ratio of their steps, and worse than halving they
        // creep (on strongly convex present values): the equation settles the rate from the
        // nearest rates seen on either side. A step the chords go on from is at most half the one
        // before: from under the step-up's last rate, 2e10 a year, under ChordStep within 57.
        const bool creeps = lastStep > 0 && step > lastStep / 2;
        if (step <= ChordStep || creeps) {
            P.gainStop = step <= ChordStep ? Period::GainStop::Step : Period::GainStop::Creep;
            P.gainStopSize = step;
            IrrTot = r;
            IrrDayRate = settleChords(before, last, line, r, above, below);
            return SearchEnd::Found;
        }
        // The chords' steps shrink about geometrically: where the next one is likely to come under
        // ChordStep, the present value at r is taken as a line, from which the stop can settle
        // the rate without another present value.
        line.reset();
        if (step * step <= ChordStep * lastStep) {
            IrrTot = r;
            const GainLine at = positiveLineAt(r, SettleWidth);
            pv = std::isfinite(at.pv) ? at.pv : positivePv(r);
            if (std::isfinite(at.err))
                line = at;
        } else
            pv = positivePv(r);
        lastStep = step;
        before = last;
        last = {r, pv};
    }
}

} // namespace

namespace Solver {

std::optional<SearchEnd> halveFromFloor(double &pv, double floorRate, double floorPv,
                                        const Certain *known)
{
    const double beg = P.beg;
    double low = floorRate;
    double high = 0;
    double r = floorRate; // the last rate tried, raised where NegCalAnnRoi raised it
    pv = floorPv;
    bool pvKnown = true;
    // Halving ends at adjacent doubles at the latest; the count and the width are further bounds.
    for (int k = 0;; ++k) {
        const double mid = (high + low) / 2;
        if (mid == low || mid == high || k >= HalvingTrials ||
            !(std::fabs(high - low) >= LeastBracket) || (pvKnown && closeEnough(beg, pv)))
            break;
        if (known && (mid <= known->above || mid >= known->below)) {
            (mid <= known->above ? low : high) = mid;
            k += Halving::whileKnown(low, high, known->above, known->below, HalvingTrials - k - 1,
                                     LeastBracket);
            pvKnown = false;
            continue;
        }
        IrrTot = mid;
        Common::NegCalAnnRoi(pv);
        r = IrrTot;
        pvKnown = true;
        if (known && (std::isnan(pv) || r != mid))
            return std::nullopt;
        if (std::isnan(pv))
            continue;
        // The closest present value seen is kept with its rate.
        if (!IrrBestPv || std::fabs(beg - *IrrBestPv) >= std::fabs(beg - pv)) {
            IrrBestPv = pv;
            IrrDayRate = r;
        }
        if (pv == beg) {
            IrrDayRate = r;
            return SearchEnd::Found;
        }
        (pv > beg ? low : high) = r;
    }
    if (known && (!pvKnown || !IrrBestPv || !(std::fabs(beg - *IrrBestPv) <= Closeness)))
        return std::nullopt;
    if (std::fabs(1 + IrrDayRate * P.c) < TotalLossGrowth)
        TotalLoss = 1;
    if (withinTolerance(beg, pv)) {
        IrrDayRate = r;
        return SearchEnd::Found;
    }
    return SearchEnd::OutsideTolerance;
}

} // namespace Solver

namespace {

// What a search leaves in the solver's working values (beside its present value pv): a search that
// gives no result is undone by putting its start back (`workingValues(pv) = before`).
auto workingValues(double &pv)
{
    return std::tie(pv, IrrTot, IrrAnn, IrrDayRate, IrrBestPv, TotalLoss, IrrNoConv, P.logSolved,
                    P.logGrowth);
}
template <class... T> std::tuple<T...> valuesOf(const std::tuple<T &...> &refs)
{
    return refs;
}

// A search that may give no result, with the working values put back where it gives none.
template <class Search> std::optional<SearchEnd> orPutBack(double &pv, Search search)
{
    const auto before = valuesOf(workingValues(pv));
    const std::optional<SearchEnd> end = search();
    if (!end)
        workingValues(pv) = before;
    return end;
}

// The negative search as bisection over rates between the floor rate and 0.
SearchEnd negativeSearchByRate(double &pv)
{
    const double beg = P.beg;
    const double r = periodFloor().rate;
    IrrTot = r;
    Common::NegCalAnnRoi(pv);
    // Where the floor's present value overflows, NegCalAnnRoi computes it at a raised rate (a
    // period of a few days under annual compounding, or of a century): that value says nothing of
    // how close the floor itself lies to the root.
    const bool atFloor = IrrTot == r;
    if (P.endValue > 0 && pv < beg) {
        IrrNoConv = true;
        IrrDayRate = r;
        return SearchEnd::BeyondRange;
    }
    if (atFloor && std::fabs(beg - pv) <= FloorCloseness * beg) {
        IrrDayRate = r;
        return SearchEnd::Found;
    }
    if (RateShortcut)
        if (const auto end = orPutBack(pv, [&] { return shortcutRateBisection(pv, r, pv); }))
            return *end;
    return *halveFromFloor(pv, r, pv, nullptr);
}

// The negative search over u = log(1 + d·c) between the floor's growth factor and 1: the same
// bisection, but on a variable that keeps its digits however close the factor comes to 0.
SearchEnd negativeSearchByLogGrowth(double &pv)
{
    const double beg = P.beg;
    double low = periodFloor().logGrowth;
    double high = 0;
    P.logSolved = true;
    P.logGrowth = low;
    pv = logPv(low, true);
    if (P.endValue > 0 && pv < beg) {
        IrrNoConv = true;
        IrrDayRate = std::expm1(low) / P.c;
        return SearchEnd::BeyondRange;
    }
    double bestPv = pv;
    const auto side = [&](double mid) {
        pv = logPv(mid, true);
        if (std::fabs(beg - bestPv) >= std::fabs(beg - pv)) {
            bestPv = pv;
            P.logGrowth = mid;
        }
        return pv > beg ? 1 : pv < beg ? -1 : 0;
    };
    bisect(low, high, side, [&](int k) { return k < HalvingTrials && !closeEnough(beg, pv); });
    pv = bestPv;
    IrrBestPv = bestPv;
    IrrDayRate = std::expm1(P.logGrowth) / P.c;
    if (withinTolerance(beg, bestPv))
        return SearchEnd::Found;
    P.logSolved = false;
    return SearchEnd::OutsideTolerance;
}

// The last resort for a loss the doubles cannot decide: the equation in Wide with its amounts
// exact (widePeriod) says whether a root lies above the floor, and WidePeriod::root finds it, to
// the double log g nearest it. At a loss the equation is below 0 at g = 1, so it changes side where
// it lies above 0 at the floor. Below 0 there, the root lies below the floor: "beyond range", as
// the doubles' floor test says. Where the period has no amounts, or the ending value is 0 (no root
// lies above the floor, and the doubles' search says what is printed), or with `oneRootOnly` the
// excess may have several roots, OutsideTolerance: the caller keeps the doubles' end.
SearchEnd negativeSearchByWideLogGrowth(double &pv, bool oneRootOnly = false)
{
    const bool belowEverywhere = noRootAboveFloor();
    const std::optional<WidePeriod> e = belowEverywhere ? std::nullopt : widePeriod();
    const bool oneRoot = e && e->oneRoot();
    if ((!belowEverywhere && !e) || (oneRootOnly && !oneRoot))
        return SearchEnd::OutsideTolerance;
    const double floor = periodFloor().logGrowth;
    const auto found = [&pv](double u, double atU) {
        P.logSolved = true;
        P.logGrowth = u;
        pv = atU;
        IrrBestPv = pv;
        IrrDayRate = std::expm1(u) / P.c;
        return SearchEnd::Found;
    };
    // The doubles' point lies near the root but where the doubles could not decide: it starts the
    // steps. Where lines from it settle the root on their own, the floor's side need not be asked
    // (the excess falls, and lies above 0 at a point above the floor).
    const double start = P.logSolved ? P.logGrowth : std::log1p(IrrDayRate * P.c);
    WideSearches += e ? 1 : 0;
    if (const auto near = oneRoot ? e->rootNear(start, floor) : std::nullopt)
        return found(near->u, near->pv);
    // The equation's side at the floor; no Wide number is made where the amounts show it.
    const Wide atFloor = e ? e->lineAt(floor).value : Wide(-1);
    if (atFloor < 0) {
        if (!(P.endValue > 0))
            return SearchEnd::OutsideTolerance;
        // The results are the floor's, from its log: its growth factor may round to 0.
        P.logSolved = true;
        P.logGrowth = floor;
        IrrNoConv = true;
        IrrDayRate = std::expm1(floor) / P.c;
        return SearchEnd::BeyondRange;
    }
    const Wide u = atFloor > 0 ? e->root(floor, 0, start) : Wide(floor);
    return found(toDouble(u),
                 toDouble((e->beg + e->lineAt(u).value * wideExp(-u * e->wn)) / Currency::Scale));
}

// Whether the doubles' present value at a point of log |L| (from a rate: h = |x|/(1 + x), x = rate
// × c, else 0) lies within the tolerance of the exact one. With u = eps/2, a term a·exp(-L·w) errs
// by the amount's rounding (u), the exponent's two (2u·|L|·w), exp's (2u) and the product's (u);
// K + 1 terms add K·u of their sizes; L from log1p of rate × c moves each exponent by (h +
// 2|L|)·u·w. In all (4|L|·n/c + h·n/c + K + 4)·u of the terms' sizes S, taken twice (u becomes
// eps). At a loss every discount of a flow within the period is at most the ending value's, D, so S
// is at most the amounts times D. Terms of one sign cannot cancel; where the ending value passes
// the Deposits either sign's terms are bounded by the present value without a power. The bound
// grows with |L| and h: failing at some |L| (h = 0), it fails at every point farther from g = 1.
bool doublesDecideAt(double absLog, double h)
{
    const double rel = ((4 * absLog + h) * (P.lastDay / P.c) + double(P.flows.size()) + 4) *
                       std::numeric_limits<double>::epsilon();
    // The positive terms (end·D and the Withdrawals') exceed the negative ones (the Deposits', at
    // most deposits·D) by the present value, within the tolerance of the beginning value: D is at
    // most beg·(1 + Tolerance) / (end - deposits), and S at most that times the amounts.
    if (P.end > P.deposits && P.lastDay == P.n &&
        rel * (1 + Tolerance) * P.amounts / (P.end - P.deposits) < Tolerance)
        return true;
    return rel * P.amounts * std::exp(absLog * (P.lastDay / P.c)) < Tolerance * P.beg;
}
bool doublesDecide()
{
    const double x = IrrDayRate * P.c;
    if (!P.mixedSigns || (!P.logSolved && !(x > -1)))
        return !P.mixedSigns;
    // |log g| without the log: at most |x|/(1 + x) below g = 1, at most x above it.
    const double h = P.logSolved ? 0 : std::fabs(x) / (1 + x);
    return doublesDecideAt(P.logSolved ? std::fabs(P.logGrowth) : x < 0 ? h : x, h);
}

// The root of the loss side's excess (WidePeriod's) in doubles: no term passes its amount, so the
// sums keep their digits where the present value's cancel. It is 0 where its terms above 0 (P)
// equal those below (N): Newton's steps on log(N/P), below 0 at the floor, above at 0 and nearly a
// line (each side a sum of exponentials), until a step moves u by a few units; else the floor.
double excessRoot(double floor)
{
    const auto line = [](double u) {
        // The terms below 0, above 0.
        double sum[2] = {};
        double slope[2] = {};
        const auto add = [&](double c, double w) {
            const double term = std::fabs(c) * std::exp(u * w);
            sum[c > 0] += term;
            slope[c > 0] += w * term;
        };
        add(P.end, 0);
        add(-P.beg, P.wn);
        for (const Flow &f : P.flows)
            add(-f.amount, P.wn - f.w);
        return std::pair{std::log(sum[0] / sum[1]), slope[0] / sum[0] - slope[1] / sum[1]};
    };
    if (!(line(floor).first < 0))
        return floor;
    const auto probe = [&](double u, double &, double &) -> NewtonLine<double> {
        const auto [value, slope] = line(u);
        const double next = u - value / slope;
        if (std::fabs(next - u) <= 4 * std::numeric_limits<double>::epsilon() * -u)
            return {0, 0, next};
        return {value, slope, std::nullopt};
    };
    double u = floor / 2;
    return bracketedNewton(0.0, floor, u, HalvingTrials, probe).value_or(u);
}

// Where the doubles cannot decide the root anywhere near it, the equation in exact amounts decides
// at once from the excess's root u0 in doubles: their bound fails at half its log, so at every
// point near the one root (oneRoot) they could end on, and they would hand over to that equation
// whatever they found. Nothing where it may have several roots or ends outside its tolerance.
// The gate (half the log) and the floor's bound decide only which path solves a loss, not its
// cells: at once, the exact equation gives the double nearest the root; else the doubles' path,
// whose point within their tolerance the same equation takes over wherever their bound fails
// there. Where the gate is moved, tst_solverbounds' exactAtOnceGate fails (a quarter or an eighth
// of the log, or the floor's bound at g = 1, leave a loss just inside it to the doubles; the whole
// log takes one just outside it at once). A floor's bound above the floor's own log moves nothing
// at all: the gate after it decides alone, at the cost of the excess's root for ordinary periods.
std::optional<SearchEnd> exactAtOnce(double &pv)
{
    // |log g| at the floor is at most log 10^4·c/min(n, 365): deciding there, they decide above.
    if (!P.mixedSigns || doublesDecideAt(9.210340371976184 * P.c / std::min(P.n, 365.0), 0))
        return std::nullopt;
    const double floor = periodFloor().logGrowth;
    const double u0 = excessRoot(floor);
    if (!(u0 >= floor && u0 < 0) || doublesDecideAt(-u0 / 2, 0))
        return std::nullopt;
    return orPutBack(pv, [&]() -> std::optional<SearchEnd> {
        // The lines start at u0; at the floor none do, and its side decides.
        P.logSolved = true;
        P.logGrowth = u0 > floor * (1 - 1e-12) ? u0 : 0;
        const SearchEnd end = negativeSearchByWideLogGrowth(pv, true);
        if (end == SearchEnd::OutsideTolerance)
            return std::nullopt;
        P.solvedAtOnce = true;
        return std::optional(end);
    });
}

// The negative search: bisection over rates as far as it meets its tolerance. Near the floor,
// 1 + d·c keeps few digits beyond those of 1, and for periods under 90 days under annual
// compounding the floor itself rounds to a factor of 0 (a loss of 100 %); where the rate form
// ends without a result, the period is solved again over the logarithm of the factor.
SearchEnd NegLoop(double &pv)
{
    if (const std::optional<SearchEnd> exact = exactAtOnce(pv))
        return *exact;
    SearchEnd end = negativeSearchByRate(pv);
    // Another search from the working values the last one left cleared of its end; where it ends
    // outside its tolerance as well, the last one's end and values stand.
    const auto retry = [&](auto search) {
        const auto before = valuesOf(workingValues(pv));
        IrrNoConv = false;
        TotalLoss = 0;
        if (const SearchEnd again = search(pv); again == SearchEnd::OutsideTolerance)
            workingValues(pv) = before;
        else
            end = again;
    };
    if (end != SearchEnd::Found)
        retry(negativeSearchByLogGrowth);
    // Where the doubles end outside their tolerance, at the floor, or on a point their sum cannot
    // decide, the equation in exact amounts decides: terms many times the beginning value cancel
    // past the digits a double holds, and at the floor rate they can leave the doubles' present
    // value below the beginning value where the root lies above the floor.
    if (end != SearchEnd::Found || !doublesDecide())
        retry([](double &v) { return negativeSearchByWideLogGrowth(v); });
    if (end == SearchEnd::OutsideTolerance) {
        // A return series of a graph goes on through such a period at a rate of 0; the
        // balance/deposit/withdrawal graph shows the period's own figures, which it has not.
        if (EntryCtl.origin == RequestOrigin::Graph && FuncMode != Mode::GrfPf) {
            // A stand-in, not a root: it has no side.
            IrrDayRate = 0;
            P.side = 0;
        } else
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
    if (!(logPv(low, false) > beg))
        return std::nullopt;
    double high = 2 * low;
    for (int k = 0; logPv(high, false) > beg; ++k) {
        if (k == 60)
            return std::nullopt;
        low = high;
        high *= 2;
    }
    const auto side = [&](double mid) {
        const double pv = logPv(mid, false);
        return pv > beg ? 1 : pv < beg ? -1 : 0;
    };
    bisect(low, high, side, [](int k) { return k < HalvingTrials; });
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

// A period without flows, or whose flows all fall on the ending value's day and leave some of it:
// the growth is the ending value over the beginning value, from the amounts themselves where they
// are known (0.22 of 0.64 is a loss of 65.625 %, which prints -65.63). Its power is taken from that
// growth: 1 + IrrTot has lost its digits where the period lost nearly all (0.01 left of 9.6e11
// over 94 years: -34.23 a year printed -34.22).
void growthWithoutFlows()
{
    const double growth =
        P.begExact ? double(P.endExact->raw()) / double(P.begExact->raw()) : P.end / IrrBegVal;
    IrrTot = growth - 1;
    // Over zero days there is nothing to annualize; a negative growth factor has no power.
    IrrAnn = PerDays == 0 ? NotAvailable : (std::pow(growth, P.c / PerDays) - 1) * YearDays / P.c;
    // The entry window's annualization option reads a period without flows; one whose flows all
    // fall on its last day is annualized as the search over its flows annualizes it.
    const bool fromEntry = EntryCtl.origin == RequestOrigin::ReportEntry;
    if (fromEntry && FlowCnt - FlowFirst <= 1 &&
        (EntryCtl.OptAnn == 0 ||
         (EntryCtl.OptAnn == 1 && Common::SpanUnderYear(PerBegDte, PerEndDte))))
        IrrAnn = IrrTot;
    if (IrrTot > 99999)
        IrrTot = BeyondRange;
    if (IrrAnn > 99999)
        IrrAnn = BeyondRange;
}

// The search on the side the money put in decides (`invested`: 1 a loss, -1 a gain); false where
// it leaves the results as they stand (cancelled, no rate, beyond range, a total loss).
bool searchSide(int invested)
{
    double pv = 0;
    bool skipTotalLossTest = false;
    if (invested > 0) {
        NegLoop(pv);
        if (OpCancelled)
            return false;
        skipTotalLossTest = IrrNoConv;
    } else {
        if (PosLoop(pv) == SearchEnd::NoRate) {
            IrrTot = NotAvailable;
            IrrAnn = NotAvailable;
            setPassFailed();
            return false;
        }
        if (IrrNoConv) {
            ROIHiLimit(pv);
            return false;
        }
    }
    if (!skipTotalLossTest && TotalLoss == 1) {
        setPassFailed();
        return false;
    }
    return true;
}

// The period's and the annual return from the rate found, or from the growth's log where the
// search solved for it.
void returnsFromRate()
{
    if (P.logSolved) {
        IrrAnn = YearDays * std::expm1(P.logGrowth) / P.c;
        IrrTot = std::expm1(P.logGrowth * P.n / P.c);
        return;
    }
    IrrAnn = IrrDayRate * YearDays;
    const double growth = P.c * IrrDayRate + 1;
    IrrTot = growth < 0 ? NotAvailable : std::pow(growth, PerDays / P.c) - 1;
}

void solve()
{
    if (IrrBegVal == 0) {
        setPassFailed();
        return;
    }
    const int invested = loadPeriod();
    P.side = invested;
    if (IrrEndVal < 0) {
        setPassFailed();
        return;
    }
    if (invested == 0) {
        IrrTot = 0;
        return;
    }
    PerDays = PerEndDte - PerBegDte;
    if (FlowCnt - FlowFirst <= 1 || (P.flows.empty() && P.end > 0)) {
        growthWithoutFlows();
        return;
    }
    if (PerDays <= 0) {
        // Flows over a period without days have no rate.
        IrrTot = NotAvailable;
        IrrAnn = NotAvailable;
        return;
    }
    if (searchSide(invested))
        returnsFromRate();
}

} // namespace

namespace Common {

void setRateShortcut(bool enabled)
{
    RateShortcut = enabled;
}

long long wideRootSearches()
{
    return WideSearches;
}

void setIrrBegVal(CurrencySum value)
{
    IrrBegVal = Solver::sumAsDouble(value);
    Solver::ExactBeg = {value, IrrBegVal};
}

void setIrrEndVal(CurrencySum value)
{
    IrrEndVal = Solver::sumAsDouble(value);
    Solver::ExactEnd = {value, IrrEndVal};
}

void resetSolverState()
{
    P = {};
    Solver::ExactBeg.reset();
    Solver::ExactEnd.reset();
    RateShortcut = true;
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
    P.side = 0;

    solve();

    // Both cells of the line on the side of the root of the equation solved.
    const int side = rootSide();
    IrrTot = VNCOM::signedBySide(beyondRangeIfInfinite(IrrTot), side);
    IrrAnn = VNCOM::signedBySide(beyondRangeIfInfinite(IrrAnn), side);
    // A result the negative search could not bring within its tolerance is not available.
    if (IrrNegEnd)
        setPassFailed();
}

} // namespace Common
