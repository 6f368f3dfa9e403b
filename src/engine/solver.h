// The return solver's parts, shared by its three files and its tests: the period being solved and
// its present values (presentvalue.cpp), the searches (calcirr.cpp) and the shortcut of the loss
// side's halvings (rateshortcut.cpp). Nothing outside the solver includes it; the solver's
// interface is engine/calcirr.h.
#pragma once

#include "engine/widefloat.h"
#include "platform/currency.h"

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace Solver {

constexpr double YearDays = 365.25;
constexpr double NotAvailable = std::numeric_limits<double>::quiet_NaN();

// The limits the plain searches and their shortcuts share: a shortcut leaves out only what the
// plain search would compute and not use, so both test against these very numbers.
// The loss side's searches stop at the first present value within Closeness of the beginning value
// that also meets their tolerance: within Tolerance of it, relative to the present value. Below a
// beginning value of about 100 the tolerance is the narrower of the two, and a search stopped at
// the closeness alone would end on a point its own result test refuses (closeEnough).
constexpr double Closeness = 1e-7;
constexpr double Tolerance = 1e-9;
// The floor's own present value (not one NegCalAnnRoi raised the rate for) within FloorCloseness
// times the beginning value is the rate found.
constexpr double FloorCloseness = 0.002;
// The halvings stop at a bracket narrower than LeastBracket, or after HalvingTrials of them.
constexpr double LeastBracket = 1e-18;
constexpr int HalvingTrials = 400;
// A rate search over losses that ends where the growth factor 1 + d·c lies within TotalLossGrowth
// of 0 ends at a loss of 100 %: the pass has no return.
constexpr double TotalLossGrowth = 1e-15;
// A discount g^(-w) whose exponent |log g|·w passes DiscountExponentGuard may overflow: no bound or
// estimate is given there, and the plain computation decides.
constexpr double DiscountExponentGuard = 600;
// The shortcuts' error bounds are first order: they are taken only while the bound relative to the
// terms' sizes stays below FirstOrderBound, where the second-order terms are far below it.
constexpr double FirstOrderBound = 1e-6;
// The gain side's chords stop at a present value within GainTolerance of the beginning value,
// relative to it, at a step under ChordStep (a daily rate) or over half the step before. A chord
// rate below 0 hands over to the bisection, which stops at a bracket narrower than GainBracket, or
// after BisectionTrials halvings as a gain beyond range: the bracket from 0 to the probe rate is
// under GainBracket after about 55.
constexpr double GainTolerance = 1e-9;
constexpr double ChordStep = 1e-9;
constexpr double GainBracket = 1e-9;
constexpr int BisectionTrials = 1000;
// Where the chords' steps come under ChordStep, the rate found is the root's to within
// GrowthPrecision of the period's growth (relative) and of the annual rate: the equation decides
// it (settleGain), whatever the step. Wider, it moves cells: ten times wider a century's annual
// rate 2.5e-12 from a tie prints the wrong cent (tst_solverbounds' gainCells). Narrower, it moves
// no cell that is the root's: the rate found lies within the precision of the root, so a cell can
// only differ from the root's where the root lies that near a tie, and a narrower precision only
// shrinks that reach; it costs a line or two a gain (largeGrowthCost holds their count).
constexpr double GrowthPrecision = 1e-10;

// A sum of amounts as a double, from its 64 bits where it is an amount (no library call).
inline double sumAsDouble(CurrencySum v)
{
    const std::optional<Currency> amount = v.value();
    return amount ? amount->toDouble() : v.toDouble();
}

// The present value pv meets the loss searches' tolerance for the beginning value beg.
inline bool withinTolerance(double beg, double pv)
{
    return std::fabs(1 - beg / pv) < Tolerance;
}

// A present value that ends the loss side's searches: the one test both the stop and the result
// take, so that a search never stops on a point it then refuses.
inline bool closeEnough(double beg, double pv)
{
    return std::fabs(beg - pv) <= Closeness && withinTolerance(beg, pv);
}

struct Flow
{
    double t;      // days after the period start
    double amount; // money put in on that day
    double w;      // t / c, the exponent of the growth factor
};

// The period the current solve works on, filled once a solve (loadPeriod) so that each present
// value is one pass over a compact list. Its fields are in an order without padding.
struct Period
{
    // The beginning value and `end` exact; nothing where either is not an amount.
    std::optional<CurrencySum> begExact;
    std::optional<CurrencySum> endExact;
    double c = YearDays; // CmpdDays
    double n = 0;        // the period's days
    double wn = 0;       // n / c
    double beg = 0;
    // The ending value less the flows of its own day (they cancel exactly).
    double end = 0;
    // The ending value itself.
    double endValue = 0;
    // Where logSolved, the results are taken from this log of the growth factor, which keeps the
    // digits IrrDayRate has lost.
    double logGrowth = 0;
    // What doublesDecide reads: the sizes of the amounts (`end` and every flow), the Deposits, the
    // last day a term falls on (n at least), whether the terms have both signs (mixedSigns).
    double amounts = 0;
    double deposits = 0;
    double lastDay = 0;
    // What ended a gain's search before the equation settled its rate (gainStop) and its size:
    // the distance from the beginning value, the chords' step or the bisection's bracket.
    double gainStopSize = 0;
    std::vector<Flow> flows;
    // Where `estimates` (estimatePv), every flow's whole day within the period, flow by flow.
    std::vector<unsigned> days;
    // loadPeriod's side of the money put in (rootSide's where a gain leaves no flow out).
    int side = 0;
    enum class GainStop { None, Tolerance, Step, Creep, Bracket };
    GainStop gainStop = GainStop::None;
    bool estimates = false;
    bool logSolved = false;
    bool mixedSigns = false;
    // The equation in exact amounts decided the loss at once, before the doubles' searches
    // (exactAtOnce; the tests read it).
    bool solvedAtOnce = false;
    bool flowsWithin = true; // every flow within the period
};

extern Period P;

// Off: the searches compute every present value they come to (tests compare the two).
extern bool RateShortcut;

enum class SearchEnd { Found, BeyondRange, OutsideTolerance, NoRate };

// Fills P from the solver's inputs (IrrBegVal, IrrEndVal, the flows of the pass, the period's
// days, CmpdDays) and returns the side of the ending value the money put in (the beginning value
// and every flow) lies on, 1 above, -1 below, 0 on it, from the exact sums in ten-thousandths
// however far they pass the range of amounts; a beginning value that is not finite counts as 1.1
// times the ending value, so that the bounded negative search decides.
int loadPeriod();

// The bisection of the searches, over any number type: side(mid) above 0 moves `low` to the
// midpoint, below 0 `high`, 0 ends there (both ends at it). It halves while goesOn(k) for the
// k-th halving and the midpoint lies strictly between the ends.
template <class T, class Side, class GoesOn> void bisect(T &low, T &high, Side side, GoesOn goesOn)
{
    for (int k = 0; goesOn(k); ++k) {
        const T mid = (low + high) / 2;
        if (mid == low || mid == high)
            return;
        const int s = side(mid);
        if (s == 0) {
            low = high = mid;
            return;
        }
        (s > 0 ? low : high) = mid;
    }
}

// What a bracketed Newton search's caller gives at a point: the value and slope there, or the
// search's result where the caller's stop holds at that point.
template <class T> struct NewtonLine
{
    T value, slope;
    std::optional<T> done;
};

// The one bracketed Newton search of the solver, as one-dimensional solvers of numerical libraries
// make it: probe(x, low, high) gives the line at x or the result (it may narrow the bracket
// itself); x then becomes the end of the bracket on its value's side (above 0: `low`, the end
// whose value lies above 0, which may lie on either side of `high`), and the next point is
// Newton's step where it lies strictly inside the bracket, else the bracket's midpoint. Nothing
// after `trials` points; x is then the last point reached.
template <class T, class Probe>
std::optional<T> bracketedNewton(T low, T high, T &x, int trials, Probe probe)
{
    for (int k = 0; k < trials; ++k) {
        const NewtonLine<T> line = probe(x, low, high);
        if (line.done)
            return line.done;
        (line.value > 0 ? low : high) = x;
        const T next = x - line.value / line.slope;
        const bool inside = low < high ? next > low && next < high : next > high && next < low;
        x = inside ? next : T((low + high) / 2);
    }
    return std::nullopt;
}

// ---- Present values (presentvalue.cpp) ----

// The positive side's present value at a rate: flows on the first day are left out, and a term
// that is not finite is skipped. GainPvs counts these and the lines below (the tests bound them).
double positivePvAt(double rate);
inline long long GainPvs = 0;
// The gain side's present value at a rate as a line: its value and slope there, and how far the
// exact present value at any rate within `half` of it can lie from the line (the rounding of both
// and the curvature over that width); err is infinite where a term is not finite.
struct GainLine
{
    double pv;
    double slope;
    double err;
};
GainLine positiveLineAt(double rate, double half);

// The negative side's present value at a rate (every flow counting), with what the shortcut needs
// besides: the sum of the terms' sizes and the slope d pv / d rate.
struct NegativePv
{
    double pv;
    double size;
    double slope;
};
NegativePv negativePvAt(double rate);
// The negative side's present value alone: NaN where 1 + rate·c is 0 or below.
double rawNegativePv(double rate);
// The rate NegCalAnnRoi raises an overflowing trial to: annual growth factor 1 - guard.
double raisedTrialRate(double guard);
// The loss side's floor: the growth factor 1 + d·c at which money keeps 0.0001 of its value over a
// year, or over the period when that is shorter. Its numbers depend on the period's length and
// compounding alone, and a report solves periods of a few lengths many times over: those of the
// last few lengths are kept (periodFloor).
struct Floor
{
    double growth;
    // Its log; where the factor underflows to 0 (a period of a few days under annual
    // compounding) taken from the power itself.
    double logGrowth;
    double rate;
};
const Floor &periodFloor();
// A side's present value over u = log(1 + d·c) instead of the rate (`lossSide`: every flow
// counts; else those of the first day are left out).
double logPv(double u, bool lossSide);

// The loss side's equation in Wide with its amounts exact, for the losses whose terms cancel past
// what a double holds: the beginning and ending values as the callers handed them over
// (Common::setIrrBegVal, setIrrEndVal), the flows as the pass sums them, every one in
// ten-thousandths, each day's flows summed and those of the last day taken off the ending value
// before any power. Nothing else in the solver decides a loss's side where the doubles cannot.
struct WidePeriod
{
    struct Term
    {
        Wide w; // (n - t) / c
        Wide amount;
    };
    std::vector<Term> flows;
    Wide beg = 0;
    Wide wn = 0;
    Wide end = 0; // the ending value less the flows of its day
    // The excess at u = log g, the present value less the beginning value times g^(n/c): that
    // positive factor leaves no term larger than its amount, where the present value's terms grow
    // as g^(-t/c) towards the floor and cancel past any fixed number of digits. Its value, slope
    // and the sum of its terms' sizes, in one pass.
    struct Line
    {
        Wide value;
        Wide slope;
        Wide size;
    };
    Line lineAt(const Wide &u) const;
    // The root of the excess between low (excess above 0) and high (below 0) from `start`, to the
    // double nearest it; after `trials` points, the last one reached.
    Wide root(Wide low, Wide high, double start, int trials = HalvingTrials) const;
    // The excess (times e^(-mu·u)) falls as u rises at every u <= h: h, or a lower h that may hold.
    std::optional<double> fallsUpTo(double h, double mu = 0) const;
    double pastLateWithdrawals() const; // mu past the Withdrawals after the last Deposit, or 0
    // The excess has one root at most at or below u = 0.
    bool oneRoot() const;
    // The excess shifted by some μ between two adjacent exponents falls at every u <= 0.
    bool fallsAtSomeShift() const;
    // The excess stays below 0 over [h, 0] whatever its Withdrawals' terms gain there.
    bool belowFrom(double h) const;
    // Where the excess has one root (oneRoot, the caller's to ask), its nearest double from `start`
    // by bounded lines and the present value there; nothing where a few do not settle it (root()).
    struct NearRoot
    {
        double u;
        double pv;
    };
    // A line of the excess at u, each term taken from the double exp where its error allows, and
    // how far the excess at a point x near u can lie from it.
    struct BoundedLine
    {
        Wide u;
        Wide value;
        Wide slope;
        // The value, the slope's size and the sum of the slope's terms' sizes, as doubles.
        double v;
        double absSlope;
        double slopeSize;
        double errV; // the value's error
        double errS; // the slope's error
        double wn;   // n/c
        // The line's value at x and the bound on E(x)'s distance from it.
        std::pair<double, double> at(const Wide &x) const;
    };
    BoundedLine boundedLineAt(const Wide &u) const;
    std::optional<NearRoot> rootNear(double start, double low) const;
};
// The current pass's period in Wide; nullopt where the beginning or ending value is not an amount.
std::optional<WidePeriod> widePeriod();
// The side of 0 the root of the equation solved lies on, from its exact sums at 0, as P.side (a
// gain's leaves out the flows before the first night); VNCOM::signedBySide takes it.
int rootSide();
// Below g = 1 no term of the equation passes its amount (its flows within the period): where the
// ending value less its day's flows, with every Withdrawal added back, is not above 0, the
// equation is below 0 at every loss rate (the beginning value's term being below 0) and no root
// lies above the floor. True where the amounts show that, without a power.
bool noRootAboveFloor();
// An amount a caller handed over exact and the double it set beside it; the amount is used while
// the double the solver reads is still that one (a caller that sets the double alone has it
// rounded to the nearest ten-thousandth).
struct ExactInput
{
    CurrencySum value;
    double asDouble;
};
extern std::optional<ExactInput> ExactBeg;
extern std::optional<ExactInput> ExactEnd;

// Bounds on how far a present value computed above lies from the exact one, relative to the sum
// of its terms' sizes (derivations in presentvalue.cpp). From the growth log the computation took
// (log1p of rate × c rounded): at most pvRoundingFromLog(|log g|, flows); from the exact sum at
// the rate: pvErrorBound(rate), which holds at every rate from `rate` up to 0 as well.
double pvRoundingFromLog(double absLogG, double flows);
double pvErrorBound(double rate);

// ---- The loss side's shortcut (rateshortcut.cpp) ----

// A present value estimated cheaply, with a bound `err` on how far the one the searches compute
// at the same rate (positivePvAt, negativePvAt) can lie from it; `ok` false where none is made.
struct Estimate
{
    bool ok = false;
    double pv = 0;
    double size = 0;   // the sum of the terms' sizes
    double slope = 0;  // d pv / d rate, on the loss side
    double ownErr = 0; // bounds the distance to the exact sum at the growth log both take
    double err = 0;    // ownErr and the computed present value's rounding from that log
};
// `lossSide`: every flow counts and the slope is wanted; else the flows of the first day are left
// out, as on the gain side.
Estimate estimatePv(double rate, bool lossSide);

// The side of the beginning value the gain side's present value at a rate lies on, where the
// estimate settles it: 1 above, -1 below, 0 unknown (the present value is then computed).
int certainSide(double rate);

// How far beyond a certifying rate's present value (of terms' sizes `size`, estimated within
// estimateErr) those of the halving points on either side of it can lie, rel bounding the error
// of a present value over those points.
double sideMargin(double rel, double size, double estimateErr);

// The present value negativePvAt computes at a rate `at`, bounded from the one it computed at a
// rate r0 nearby (v0: present value, sizes and slope there) without computing it: a first-order
// Taylor step and what can lie beyond it. Each part bounds one difference (derivations in
// rateshortcut.cpp); `rel` is pvErrorBound at a rate at or below both. Nothing where the step is
// too long for the bounds (the sizes could more than double between the two rates).
struct TaylorTerms
{
    double size;       // the exact sum of the terms' sizes at every rate between r0 and at, at most
    double pvError;    // |v0.pv - the exact present value at r0|
    double slopeError; // |v0.slope - the exact slope at r0|
    double remainder;  // |exact pv(at) - exact pv(r0) - (at - r0)·exact slope(r0)|
    double rounding;   // |the centre computed - v0.pv - (at - r0)·v0.slope|
    double atError;    // |the present value computed at `at` - the exact one there|
};
std::optional<TaylorTerms> taylorTerms(const NegativePv &v0, double r0, double at, double rel);

// The centre v0.pv + (at - r0)·v0.slope and how far the present value computed at `at` can lie from
// it: the terms above, the slope's error over the step.
struct PvNear
{
    double pv;
    double size; // bounds the exact sum of the terms' sizes at `at`
    double err;
};
std::optional<PvNear> taylorPv(const NegativePv &v0, double r0, double at, double rel);

std::optional<SearchEnd> shortcutRateBisection(double &pv, double floorRate, double floorPv);

// ---- The searches (calcirr.cpp) ----

// The rates around the root whose sides are certain: every halving point at or below `above`
// has a present value more than the closeness above the beginning value, every one at or above
// `below` more than the closeness below it.
struct Certain
{
    double above;
    double below = std::numeric_limits<double>::infinity();
};

// The negative search's halvings over rates from the floor rate (present value floorPv) to 0, as
// far as they meet the tolerance. With `known` the points whose side it makes certain are passed
// without a present value, and nothing is returned where the halvings computed are not the plain
// ones (a present value not available, a rate raised, the end or the closest point not computed).
std::optional<SearchEnd> halveFromFloor(double &pv, double floorRate, double floorPv,
                                        const Certain *known);

} // namespace Solver

namespace Common {
// Positive-side present value at the trial rate IrrTot; flows on the first day are left out.
void CalAnnRoi(double &pv);
// Negative-side present value at IrrTot, every flow counting. When the value overflows, the trial
// rate is raised step by step to annual growth factors 0.0011, 0.0021, ...; IrrTot then holds the
// raised rate. A value that stays out of range is NaN.
void NegCalAnnRoi(double &pv);
} // namespace Common
