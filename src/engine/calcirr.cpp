// The money-weighted return solver.
//
// The solver looks for a daily rate d with PV(d) = beginning value; money grows over t days by the
// factor g^(t/c) with g = 1 + d·c and c = CmpdDays. Every search here is bounded, and a result that
// is not a finite number is reported as "not available" (NaN) or "beyond range" (999999), never
// printed as a number.
#include "engine/calcirr.h"

#include "app/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "platform/vectorstate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr double YearDays = 365.25;
constexpr double BeyondRange = 999999;
constexpr double ProbeRate = 9999999999.0 / YearDays;
constexpr double NotAvailable = std::numeric_limits<double>::quiet_NaN();

struct Flow
{
    double t;      // days after the period start
    double amount; // money put in on that day
    double w;      // t / c, the exponent of the growth factor
};

// The period the current solve works on; filled once by CalcIrr so that each present value is one
// pass over a compact list.
struct Problem
{
    std::vector<Flow> flows;
    double c = YearDays;
    double n = 0;
    double wn = 0; // n / c
    double beg = 0;
    double end = 0;
    // The period has flows enough for the searches to estimate present values (cheapPvAt), all
    // of them on whole days within it: `days` holds those days, flow by flow.
    bool estimates = false;
    std::vector<unsigned> days;
    // Set when the negative search solved for the logarithm of the growth factor; the results
    // are then taken from logGrowth, which keeps the digits IrrDayRate has lost.
    bool logSolved = false;
    double logGrowth = 0;
};

Problem P;

// Off: every present value the searches come to is computed, none left out (tests compare the
// two).
bool RateShortcut = true;

enum class SearchEnd { Found, BeyondRange, OutsideTolerance, NoRate };

// std::pow of the last base and exponent asked for again, remembered: the floor's growth and the
// first raised trial rate are powers of the same few values in every period of a report.
struct LastPower
{
    double base = std::numeric_limits<double>::quiet_NaN();
    double exponent = 0;
    double result = 0;

    double operator()(double b, double e)
    {
        // Equal positive bases and equal exponents are the same doubles: the same power.
        if (!(b > 0 && b == base && e == exponent)) {
            base = b;
            exponent = e;
            result = std::pow(b, e);
        }
        return result;
    }
};

LastPower raisedGrowth;
LastPower floorPower;

// log1p(x), remembered for the last arguments: the searches try the same rates in period after
// period (the probe and the steps of the gain side, the raised floor of the loss side), and
// log1p is the dearest call of a present value. The same argument bits give the same result.
double growthLog(double x)
{
    struct Entry
    {
        std::uint64_t bits = 0; // log1p(+0) = +0
        double log = 0;
    };
    static Entry entries[16];
    const auto bits = std::bit_cast<std::uint64_t>(x);
    Entry &e = entries[(bits ^ (bits >> 29) ^ (bits >> 43)) & 15];
    if (e.bits != bits) {
        e.bits = bits;
        e.log = std::log1p(x);
    }
    return e.log;
}

// g^(-w) from log g; w = 0 counts as 1 even when g is 0.
inline double discount(double logG, double w)
{
    return w == 0 ? 1.0 : std::exp(-logG * w);
}

// Positive-side present value at the trial rate IrrTot; flows on the first day are left out.
void CalAnnRoi(double &pv)
{
    const double logG = growthLog(IrrTot * P.c);
    pv = 0;
    const double endTerm = P.end * discount(logG, P.wn);
    if (std::isfinite(endTerm))
        pv = endTerm;
    for (const Flow &f : P.flows) {
        if (f.t < 1)
            continue;
        const double term = f.amount * discount(logG, f.w);
        if (std::isfinite(term))
            pv -= term;
    }
}

// The negative-side present value at a rate, with what the shortcut of the negative search needs
// besides: the sum of the terms' sizes and the slope d pv / d rate.
struct NegativePv
{
    double pv;
    double size;
    double slope;
};

NegativePv negativePvAt(double rate)
{
    const double logG = growthLog(rate * P.c);
    const double endTerm = P.end * discount(logG, P.wn);
    double pv = endTerm;
    double size = std::fabs(endTerm);
    double weighted = -P.n * endTerm;
    for (const Flow &f : P.flows) {
        const double term = f.amount * discount(logG, f.w);
        pv -= term;
        size += std::fabs(term);
        weighted += f.t * term;
    }
    return {pv, size, weighted / (1 + rate * P.c)};
}

double rawNegativePv(double rate)
{
    // Where 1 + d·c rounds to 0 or below, log1p gives -inf or NaN and the ending value's discount
    // is not finite, so neither is the present value: the caller only tests for that. (For a
    // period under 90 days the floor rate itself is such a rate.)
    if (RateShortcut && P.wn > 0 && !(rate * P.c > -1))
        return NotAvailable;
    return negativePvAt(rate).pv;
}

// A present value estimated cheaply, with a bound `err` on how far the present value the
// searches compute at the same rate (CalAnnRoi, negativePvAt) can lie from it; `ok` false where no
// estimate is made. The searches decide the side of a trial rate from it where the bound allows,
// and compute the present value itself only where its digits matter.
//
// Days are whole, so every discount is a power of q = g^(-1/c): one exp for the period instead of
// one a flow, the powers by products along the flows in date order. Both take log g from the same
// log1p. Each term's relative error is at most t·(dq + eps) + eps·(products so far), with
// dq = (|log g|/c + 1)·eps the error of q; the solver's own terms err by at most
// (3|log g|·w + 2)·eps (its exponent's roundings, exp, the amount's product); a sum of K terms
// adds K·eps of their sizes.
struct CheapPv
{
    bool ok = false;
    double pv = 0;
    double size = 0;  // the sum of the terms' sizes
    double slope = 0; // d pv / d rate
    double err = 0;
};

// b^k for a whole k >= 0 by squaring.
double powerOf(double b, unsigned k)
{
    double r = 1;
    for (; k != 0; k >>= 1, b *= b)
        if (k & 1)
            r *= b;
    return r;
}

// Below this many flows a present value costs little more than its estimate: none is made.
constexpr size_t FlowsWorthEstimating = 8;

// `LossSide`: every flow counts and the slope is wanted (the loss side's Newton steps); else the
// flows of the first day are left out, as on the gain side.
template <bool LossSide> CheapPv cheapPvAt(double rate)
{
    CheapPv e;
    const double x = rate * P.c;
    if (!P.estimates || !(x > -1))
        return e;
    const double logG = std::log1p(x);
    // Every discount stays far from overflow, so none of the solver's terms is left out.
    if (!std::isfinite(logG) || std::fabs(logG) * P.wn > 600)
        return e;
    const double q = std::exp(-logG / P.c);
    // q^1 .. q^Steps by products: flows a few days apart take one product each.
    constexpr unsigned Steps = 32;
    double powers[Steps + 1];
    powers[0] = 1;
    for (unsigned k = 1; k <= Steps; ++k)
        powers[k] = powers[k - 1] * q;
    const auto n = unsigned(P.n);
    const double endTerm = P.end * (n <= Steps ? powers[n] : powerOf(q, n));
    double pv = endTerm;
    double size = std::fabs(endTerm);
    double weighted = -P.n * endTerm;
    double discount = 1;
    unsigned day = 0;
    int count = 0;
    for (size_t i = 0; i < P.flows.size(); ++i) {
        const unsigned t = P.days[i];
        if (!LossSide && t == 0)
            continue;
        if (t < day)
            discount = t <= Steps ? powers[t] : powerOf(q, t);
        else if (t - day <= Steps)
            discount *= powers[t - day];
        else
            discount *= powerOf(q, t - day);
        day = t;
        const double term = P.flows[i].amount * discount;
        pv -= term;
        size += std::fabs(term);
        if (LossSide)
            weighted += double(t) * term;
        ++count;
    }
    if (!std::isfinite(pv) || !std::isfinite(size) || !std::isfinite(weighted))
        return e;
    const double eps = std::numeric_limits<double>::epsilon();
    const double dq = (std::fabs(logG) / P.c + 1) * eps;
    // Beyond its k·(dq + eps), a power by products or squaring (k < 2^17) rounds at most 36
    // times more; each flow's discount takes at most one such power and one product.
    const double products = 36.0 * (count + 2);
    const double cheap = (P.n + 2) * (dq + eps) + (products + count + 8) * eps;
    const double solver =
        (3 * std::fabs(logG) * P.wn + P.wn * std::fabs(x) / (1 + x) + count + 4) * eps;
    e.ok = true;
    e.pv = pv;
    e.size = size;
    e.slope = weighted / (1 + x);
    e.err = 2.05 * (cheap + solver) * size;
    return e;
}

// The side of beg the present value at a rate lies on, where the estimate settles it: 1 above,
// -1 below, 0 unknown (the present value is then computed).
int certainSide(double rate)
{
    if (!P.estimates)
        return 0;
    const CheapPv e = cheapPvAt<false>(rate);
    if (!e.ok)
        return 0;
    if (e.pv - e.err > P.beg)
        return 1;
    if (e.pv + e.err < P.beg)
        return -1;
    return 0;
}

// The negative-side present value for the Newton steps, which only aim the certification: the
// estimate where there is one.
NegativePv estimatedNegativePv(double rate)
{
    if (!P.estimates)
        return negativePvAt(rate);
    const CheapPv c = cheapPvAt<true>(rate);
    return c.ok ? NegativePv{c.pv, c.size, c.slope} : negativePvAt(rate);
}

// Negative-side present value at IrrTot, every flow counting. When the value overflows, the trial
// rate is raised step by step to annual growth factors 0.0011, 0.0021, ...; IrrTot then holds the
// raised rate. A value that stays out of range is NaN.
void NegCalAnnRoi(double &pv)
{
    IrrAnn = 0.9999;
    pv = rawNegativePv(IrrTot);
    while (!std::isfinite(pv) && IrrAnn > 0.001) {
        IrrAnn -= 0.001;
        IrrTot = (raisedGrowth(1 - IrrAnn, P.c / YearDays) - 1) / P.c;
        pv = rawNegativePv(IrrTot);
    }
    if (!std::isfinite(pv))
        pv = NotAvailable;
}

double positivePv(double rate)
{
    IrrTot = rate;
    double pv = 0;
    CalAnnRoi(pv);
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
        if (hi - lo < 1e-9 || mid == lo || mid == hi || k > 1000) {
            IrrDayRate = last;
            if (k > 1000)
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
        if ((havePrevious && std::fabs(r - previous) <= 1e-9) ||
            std::fabs(pv - beg) / beg <= 1e-9) {
            IrrDayRate = r;
            return SearchEnd::Found;
        }
        const double slope = (pv - lowPv) / (r - low);
        previous = r;
        havePrevious = true;
        r = low + (beg - lowPv) / slope;
        if (r < 0 || k > 100 || !std::isfinite(r)) {
            PosLoopBin(pv, low);
            return IrrNoConv ? SearchEnd::BeyondRange : SearchEnd::Found;
        }
        // A step this small ends the search at the next test whatever the present value at r,
        // which nothing reads after the search: it is not computed.
        if (RateShortcut && std::fabs(r - previous) <= 1e-9) {
            IrrTot = r;
            IrrDayRate = r;
            return SearchEnd::Found;
        }
        pv = positivePv(r);
        ++k;
    }
}

// Growth factor 1 + d·c at which money keeps 0.0001 of its value over a year, or over the period
// when that is shorter.
double floorGrowth()
{
    const double span = Common::SpanUnderYear(PerBegDte, PerEndDte) ? P.n : YearDays;
    return floorPower(0.0001, P.c / span);
}

double floorRate()
{
    return (floorGrowth() - 1) / P.c;
}

// The state of the negative search's halvings over rates: the bracket, the last trial rate and its
// present value.
struct RateHalving
{
    double low;
    double high;
    double r;
    double pv;

    enum class Step { Moved, Equal, NotAvailable };

    // Halving ends at adjacent doubles at the latest; the count is a second bound.
    bool goesOn(double mid, int k, bool close) const { return goesOn(low, high, mid, k, close); }
    static bool goesOn(double low, double high, double mid, int k, bool close)
    {
        return mid != low && mid != high && k < 400 && std::fabs(high - low) >= 1e-18 && !close;
    }

    // The present value at mid; keeps the closest one seen and moves the side it falls on.
    Step halveAt(double mid)
    {
        IrrTot = mid;
        NegCalAnnRoi(pv);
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

    SearchEnd finish() const
    {
        if (std::fabs(1 + IrrDayRate * P.c) < 1e-15)
            TotalLoss = 1;
        if (std::fabs(1 - P.beg / pv) < 1e-9) {
            IrrDayRate = r;
            return SearchEnd::Found;
        }
        return SearchEnd::OutsideTolerance;
    }
};

// The certain halvings once the bracket lies within one binade of one sign, as whole numbers.
//
// There every double is its 53-bit significand times the binade's unit u, so (a + b) / 2 is
// (sa + sb) / 2 rounded half to even, times u: the sum's magnitude lies in the next binade, whose
// unit is 2u, and the halving is exact. The bracket stays in the binade. The side of a point is
// chosen by a conditional move, not a branch (the sides follow the root's binary digits, which no
// predictor foresees), and the sides are compared in significands too.
namespace OneBinade {

constexpr std::uint64_t Fraction = (std::uint64_t(1) << 52) - 1;

inline std::uint64_t bitsOf(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// (a + b) / 2 of two significands of one binade, rounded half to even.
inline std::uint64_t midpoint(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t sum = a + b;
    const std::uint64_t half = sum >> 1;
    return half + (sum & half & 1);
}

// The unit of the binade of a normal double's bits.
inline double unitOf(std::uint64_t bits)
{
    return std::ldexp(1.0, int((bits >> 52) & 0x7ff) - 1075);
}

// Both ends normal, of one sign and one binade, and the bracket wider than `wide`.
inline bool holds(double low, double high, double wide)
{
    const std::uint64_t a = bitsOf(low);
    const std::uint64_t b = bitsOf(high);
    const std::uint64_t exponent = (a >> 52) & 0x7ff;
    return (a >> 52) == (b >> 52) && exponent != 0 && exponent != 0x7ff && high - low > wide;
}

inline double floorOf(double x)
{
    return std::floor(x);
}

inline double ceilOf(double x)
{
    return std::ceil(x);
}

// A threshold in significands, the double `x` given in units of the binade, rounded by `round`
// (std::floor or std::ceil) and kept within what compares alike with every significand.
template <typename Round> std::int64_t inUnits(double x, double unit, Round round)
{
    const double limit = 0x1p60;
    const double t = round(x / unit); // exact: the unit is a power of two
    return std::int64_t(std::clamp(t, -limit, limit));
}

// The walk's steps from the bracket [low, high] (holds() true) and its midpoint, whose side is
// certain, as the caller's loop takes them: false when the run ends there (low, high and k then
// where it ended), true when the bracket has come down to `wide` with the run going on (the
// caller's loop goes on from low, high, m and k).
bool walk(double &low, double &high, double &m, int &k, double above, double below, double wide)
{
    const std::uint64_t top = bitsOf(low) & ~Fraction;
    const std::uint64_t lead = std::uint64_t(1) << 52;
    const double unit = unitOf(top);
    // The width in units, compared with `wide`'s: high - low is exact within a binade.
    const auto wideUnits = std::max<std::int64_t>(inUnits(wide, unit, floorOf), 0);
    // A point is s·unit, or -s·unit in a binade of negative numbers. There the significands are
    // walked reflected, s -> 2^54 - s: that keeps them in the points' order and commutes with the
    // halving (2^54 is even), so one walk serves both signs. A point lies at or below `above`
    // where its walked significand is at most up, at or above `below` where it is at least down.
    const bool negative = (top >> 63) != 0;
    const std::int64_t mirror = std::int64_t(1) << 54;
    auto walked = [negative, mirror](std::int64_t s) { return negative ? mirror - s : s; };
    auto valueOf = [top, &walked](std::int64_t s) {
        return std::bit_cast<double>(top | (std::uint64_t(walked(s)) & Fraction));
    };
    const std::int64_t up =
        negative ? mirror - inUnits(-above, unit, ceilOf) : inUnits(above, unit, floorOf);
    const std::int64_t down =
        negative ? mirror - inUnits(-below, unit, floorOf) : inUnits(below, unit, ceilOf);
    auto half = [](std::int64_t a, std::int64_t b) {
        return std::int64_t(midpoint(std::uint64_t(a), std::uint64_t(b)));
    };
    std::int64_t sl = walked(std::int64_t((bitsOf(low) & Fraction) | lead));
    std::int64_t sh = walked(std::int64_t((bitsOf(high) & Fraction) | lead));
    std::int64_t sm = half(sl, sh);
    for (;;) {
        // Both possible next points are halved while the side of this one is decided: each step
        // then waits on one comparison and one choice, not on a halving as well. The choice is
        // made by a mask, not a branch: the sides follow the root's binary digits.
        const std::int64_t ifLowMoves = half(sm, sh);
        const std::int64_t ifHighMoves = half(sl, sm);
        const std::int64_t lowMoves = -std::int64_t(sm <= up); // all ones where the low end moves
        sl += (sm - sl) & lowMoves;
        sh = sm + ((sh - sm) & lowMoves);
        sm = ifHighMoves + ((ifLowMoves - ifHighMoves) & lowMoves);
        ++k;
        const bool certain = sm <= up || sm >= down;
        if (certain && sh - sl > wideUnits && k < 400)
            continue;
        low = valueOf(sl);
        high = valueOf(sh);
        m = valueOf(sm);
        if (!certain || sh - sl > wideUnits)
            return false; // a point to compute, or the count's end
        return RateHalving::goesOn(low, high, m, k, false);
    }
}

} // namespace OneBinade

// The halvings of the negative search over rates, with the same result and fewer present values.
//
// Where the present value falls as the rate rises (n·end > the sum of deposit × day makes it so:
// the slope is (-n·end·G(n) + sum F·t·G(t)) / g with G(t) = g^(-t/c) <= G(n)), one present value at
// a rate m tells the side of every halving point beyond m: for x <= m, pv(x) >= pv(m) -
// 2·e·size(m), e bounding the relative error of one present value (the terms' rounding, growing
// with the exponents and as 1 + d·c nears 0). So present values near the root, found by Newton
// steps, fix two rates below and above it; the halvings are then walked as before, and only those
// between the two rates, a few near the root, are computed. Every halving point left out lies more
// than the tolerance away from the beginning value, so it could neither end the search nor be the
// closest one seen. Where any of this is not certain, nothing is returned and
// the caller halves in full. `floorPv`: the present value at the floor rate, or a finite value
// below it that lies far above the beginning value (floorTrial); only its closeness to the
// beginning value is read.
std::optional<SearchEnd> shortcutRateBisection(double &pv, double floorRate, double floorPv)
{
    const double beg = P.beg;
    const double c = P.c;
    const double eps = std::numeric_limits<double>::epsilon();
    if (!(P.end > 0) || !std::isfinite(floorPv))
        return std::nullopt;
    double depositDays = 0; // deposits × their days
    double inflow = 0;
    double weightedInflow = 0;
    for (const Flow &f : P.flows) {
        if (f.t < 0 || f.t > P.n)
            return std::nullopt;
        if (f.amount > 0)
            depositDays += f.amount * f.t;
        inflow += f.amount;
        weightedInflow += f.amount * (P.n - f.t) / P.n;
    }
    if (!(P.end * P.n > depositDays))
        return std::nullopt;
    const double tol = 1e-7 + 8 * eps * std::fabs(beg);

    // Newton steps from the rate of the period's simple return, kept inside the bracket.
    double lo = floorRate;
    double hi = 0;
    const double simple = (P.end - beg - inflow) / (beg + weightedInflow);
    double rate = simple > -1 ? std::expm1(c * std::log1p(simple) / P.n) / c : lo / 2;
    if (!(rate > lo && rate < hi))
        rate = lo / 2;
    NegativePv e{};
    double evaluatedAt = rate; // where e was found
    for (int i = 0; i < 16; ++i) {
        e = estimatedNegativePv(rate);
        evaluatedAt = rate;
        if (!std::isfinite(e.pv) || !std::isfinite(e.size) || !(e.slope < 0))
            return std::nullopt;
        if (e.pv > beg)
            lo = rate;
        else if (e.pv < beg)
            hi = rate;
        if (std::fabs(e.pv - beg) <= tol)
            break;
        double next = rate - (e.pv - beg) / e.slope;
        if (!(next > lo && next < hi))
            next = lo + (hi - lo) / 2;
        if (next == rate)
            break;
        // Newton's next error is about (f''/2f')·step², |f''/f'| about (n + c) / (1 + d·c): where
        // that is well inside the certifying distance (at least 2·tol / |slope|), the step is
        // taken without a present value there; the certification tells if it fell short.
        const double newtonStep = next - rate;
        const double curvature = (P.n + c) / (1 + next * c);
        if (curvature > 0 && 0.5 * curvature * newtonStep * newtonStep < 0.25 * tol / -e.slope) {
            rate = next;
            break;
        }
        rate = next;
    }

    // Every halving point lies above (floor + root) / 2; from a little below that on, the
    // relative error of a present value is at most rel: exponent errors scale with the largest
    // exponent, the rounding of 1 + d·c with wn·|x|/g, both largest at the low end.
    const double zone = floorRate + 0.45 * (rate - floorRate);
    const double x = zone * c;
    if (!(1 + x > 0))
        return std::nullopt;
    const double largestLog = std::fabs(std::log1p(x)) * P.wn;
    const double rel =
        eps * 2 * (2 * largestLog + P.wn * std::fabs(x) / (1 + x) + double(P.flows.size()) + 8);
    // pv - rel·size must fall as the rate rises: the ending value outweighs the deposits.
    if (!(rel < 1e-6) || !(P.end * P.n * (1 - rel) > depositDays * (1 + rel)))
        return std::nullopt;

    double above = floorRate; // from (floor + above) / 2 to above: pv > beg + tol for certain
    double below = std::numeric_limits<double>::infinity(); // at and above: pv < beg - tol
    // The present value negativePvAt would compute at a rate near evaluatedAt, bounded from e
    // without computing it. The exact present value moves by d·pv' + d²/2·pv''(between), with
    // |pv''| <= n·(n + c)·size/g² (a term's second derivative is t·(t + c)·term/g²); the sizes
    // grow by at most (g(evaluatedAt)/g)^(n/c) <= 1 + 2u, u = (n/c)·|d|·c/g, towards lower rates.
    // Computed values lie within rel·size of the exact ones, a computed slope within
    // 4·rel·n·size/g.
    struct Near
    {
        double low;
        double high;
        double size;
    };
    auto near = [&](double at) -> std::optional<Near> {
        if (P.estimates || !(evaluatedAt >= zone) || !(at >= zone))
            return std::nullopt;
        const double d = at - evaluatedAt;
        const double g = 1 + evaluatedAt * c;
        const double gLow = 1 + std::min(evaluatedAt, at) * c;
        const double u = P.wn * std::fabs(d) * c / gLow;
        if (!(gLow > 0) || !(u <= 0.5))
            return std::nullopt;
        const double size = e.size * (1 + 4 * rel) * (d < 0 ? 1 + 2 * u : 1);
        const double exact = e.pv + d * e.slope;
        const double spread = rel * size + std::fabs(d) * 4 * rel * P.n * size / g +
                              0.5 * d * d * P.n * (P.n + c) * size / (gLow * gLow) +
                              8 * eps * (std::fabs(e.pv) + std::fabs(d * e.slope));
        if (!std::isfinite(exact) || !std::isfinite(spread))
            return std::nullopt;
        return Near{exact - spread - rel * size, exact + spread + rel * size, size * (1 + rel)};
    };
    // Where the bounds settle the side of `at`, as the present value computed there would: true.
    auto settledByBound = [&](double at) {
        const auto n = near(at);
        if (!n)
            return false;
        const double err = 2.05 * rel * n->size;
        if (n->low - err > beg + tol && (floorRate + at) / 2 >= zone) {
            above = std::max(above, at);
            return true;
        }
        if (n->high + err < beg - tol) {
            below = std::min(below, at);
            return true;
        }
        return false;
    };
    auto certify = [&](double at) {
        if (settledByBound(at))
            return;
        // The estimate serves where its own bound is known; else the present value itself.
        const CheapPv c = P.estimates ? cheapPvAt<true>(at) : CheapPv{};
        const NegativePv v = c.ok ? NegativePv{c.pv, c.size, c.slope} : negativePvAt(at);
        const double err = 2.05 * rel * v.size + (c.ok ? c.err : 0);
        if (!std::isfinite(v.pv) || !std::isfinite(err))
            return;
        if (v.pv - err > beg + tol && (floorRate + at) / 2 >= zone)
            above = std::max(above, at);
        else if (v.pv + err < beg - tol)
            below = std::min(below, at);
    };
    // The least distance from the root at which a present value can lie beyond the tolerance and
    // its error. Where the bounds serve they cost nothing, and the rates are tried nearest first
    // from a little beyond it: the nearer they lie, the fewer halvings between them are computed.
    const double least = (tol + 2.05 * rel * e.size) / -e.slope;
    if (!P.estimates) {
        for (double s = 1.1 * least; s < 64 * least && above == floorRate; s *= 1.5)
            settledByBound(std::max(rate - s, zone));
        for (double s = 1.1 * least; s < 64 * least && !std::isfinite(below); s *= 1.5)
            settledByBound(std::min(rate + s, 0.0));
    }
    // Rates a few tolerances either side of the root, computed where the bounds did not settle.
    double step = 2 * least;
    for (int i = 0; i < 6 && (above < rate - 4 * step || below > rate + 4 * step); ++i, step *= 4) {
        if (above < rate - 4 * step)
            certify(std::max(rate - step, zone));
        if (below > rate + 4 * step)
            certify(std::min(rate + step, 0.0));
    }
    if (!(above < below))
        return std::nullopt;

    // The halvings, as in negativeSearchByRate.
    RateHalving h{floorRate, 0, floorRate, floorPv};
    bool pvKnown = true;
    for (int k = 0;; ++k) {
        const double mid = (h.high + h.low) / 2;
        if (h.goesOn(mid, k, pvKnown && std::fabs(beg - h.pv) <= 1e-7)) {
            if (mid <= above || mid >= below) {
                // The run of halvings whose side is certain, walked point by point with the
                // bracket in registers (most of the search; each point waits on the last, so
                // both possible next points are computed while the side of this one is decided).
                // It ends at the first point that is computed or ends the search, which the loop
                // then takes up at its own count.
                // While the bracket is wider than `wide`, its midpoint lies strictly inside it
                // (rounding moves it by at most half a unit of the largest rate, the floor's)
                // and the width is above the halving's least: only the count is tested then.
                const double wide = std::max(4e-18, 8 * std::numeric_limits<double>::epsilon() *
                                                        std::fabs(floorRate));
                double low = h.low;
                double high = h.high;
                double m = mid;
                for (;;) {
                    if (OneBinade::holds(low, high, wide)) {
                        if (!OneBinade::walk(low, high, m, k, above, below, wide))
                            break;
                        continue;
                    }
                    const double ifLowMoves = (high + m) / 2;
                    const double ifHighMoves = (m + low) / 2;
                    const bool lowMoves = m <= above;
                    if (lowMoves)
                        low = m;
                    else
                        high = m;
                    ++k;
                    m = lowMoves ? ifLowMoves : ifHighMoves;
                    if (!((m <= above || m >= below) &&
                          (high - low > wide ? k < 400
                                             : RateHalving::goesOn(low, high, m, k, false))))
                        break;
                }
                h.low = low;
                h.high = high;
                pvKnown = false;
                --k;
                continue;
            }
            const RateHalving::Step step = h.halveAt(mid);
            if (step == RateHalving::Step::NotAvailable || h.r != mid)
                return std::nullopt;
            pvKnown = true;
            pv = h.pv;
            if (step == RateHalving::Step::Equal)
                return SearchEnd::Found;
            continue;
        }
        // The last halving point and the closest one must be among those computed.
        if (!pvKnown || !IrrBestPv || !(std::fabs(beg - *IrrBestPv) <= 1e-7))
            return std::nullopt;
        return h.finish();
    }
}

// Where the negative search's first present value (the floor rate's, raised as NegCalAnnRoi
// raises it) is certainly finite and far above the beginning value (neither beyond range nor found
// at the floor, nor within the halvings' closeness), the trial rate and guard NegCalAnnRoi would
// leave and a value at or below that present value: the shortcut needs only that, not the value.
//
// Below the growth factor 1 every discount g^(-t/c) is at least 1 and grows with t, so with every
// flow within the period the ending value's discount D(n) is the largest: pv >= D(n)·(end -
// deposits), the withdrawals' terms being positive. Each computed term lies within a relative 1e-9
// of its exact value (the errors of its exponent and exp are many times smaller while no discount
// overflows).
struct FloorTrial
{
    double rate;
    double guard; // IrrAnn
    double pvBelow;
};

std::optional<FloorTrial> floorTrial(double floorRate)
{
    const double beg = P.beg;
    if (!(beg > 0) || !(P.end > 0) || !(P.wn > 0))
        return std::nullopt;
    double deposits = 0;
    double sizes = P.end;
    for (const Flow &f : P.flows) {
        if (f.t < 0 || f.t > P.n)
            return std::nullopt;
        if (f.amount > 0)
            deposits += f.amount;
        sizes += std::fabs(f.amount);
    }
    // NegCalAnnRoi's raising over the rates whose present value it does not compute.
    FloorTrial trial{floorRate, 0.9999, 0};
    while (!(trial.rate * P.c > -1)) {
        if (!(trial.guard > 0.001))
            return std::nullopt;
        trial.guard -= 0.001;
        trial.rate = (raisedGrowth(1 - trial.guard, P.c / YearDays) - 1) / P.c;
    }
    const double logG = growthLog(trial.rate * P.c);
    if (!(logG < 0) || -logG * P.wn > 600)
        return std::nullopt;
    const double endDiscount = discount(logG, P.wn);
    trial.pvBelow = endDiscount * ((P.end - deposits) - 1e-9 * sizes);
    if (!(endDiscount * sizes < 1e300) || !(trial.pvBelow > 1.002 * beg + 1e-6))
        return std::nullopt;
    return trial;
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
        const double dayRate = IrrDayRate;
        const auto bestPv = IrrBestPv;
        const int totalLoss = TotalLoss;
        if (const auto end = shortcutRateBisection(pv, r, floorBound->pvBelow))
            return *end;
        IrrDayRate = dayRate;
        IrrBestPv = bestPv;
        TotalLoss = totalLoss;
    }
    IrrTot = r;
    NegCalAnnRoi(pv);
    if (P.end > 0 && pv < beg) {
        IrrNoConv = true;
        IrrDayRate = r;
        return SearchEnd::BeyondRange;
    }
    if (std::fabs(beg - pv) <= 0.002 * beg) {
        IrrDayRate = r;
        return SearchEnd::Found;
    }
    // The shortcut tried above would end as it did there.
    if (RateShortcut && !floorBound) {
        const double floorPv = pv;
        const double trial = IrrTot;
        const double guard = IrrAnn;
        const double dayRate = IrrDayRate;
        const auto bestPv = IrrBestPv;
        const int totalLoss = TotalLoss;
        if (const auto end = shortcutRateBisection(pv, r, floorPv))
            return *end;
        pv = floorPv;
        IrrTot = trial;
        IrrAnn = guard;
        IrrDayRate = dayRate;
        IrrBestPv = bestPv;
        TotalLoss = totalLoss;
    }
    RateHalving h{r, 0, r, pv};
    for (int k = 0;; ++k) {
        const double mid = (h.high + h.low) / 2;
        if (h.goesOn(mid, k, std::fabs(beg - h.pv) <= 1e-7)) {
            const RateHalving::Step step = h.halveAt(mid);
            pv = h.pv;
            if (step == RateHalving::Step::Equal)
                return SearchEnd::Found;
            continue;
        }
        return h.finish();
    }
}

double logPv(double u)
{
    double pv = P.end * std::exp(-u * P.n / P.c);
    for (const Flow &f : P.flows)
        pv -= f.amount * std::exp(-u * f.t / P.c);
    return pv;
}

// The negative search over u = log(1 + d·c) between the floor's growth factor and 1: the same
// bisection, but on a variable that keeps its digits however close the factor comes to 0.
SearchEnd negativeSearchByLogGrowth(double &pv)
{
    const double beg = P.beg;
    double low = std::log(floorGrowth());
    double high = 0;
    P.logSolved = true;
    P.logGrowth = low;
    pv = logPv(low);
    if (P.end > 0 && pv < beg) {
        IrrNoConv = true;
        IrrDayRate = std::expm1(low) / P.c;
        return SearchEnd::BeyondRange;
    }
    double bestPv = pv;
    for (int k = 0; k < 400; ++k) {
        const double mid = (high + low) / 2;
        if (mid == low || mid == high || std::fabs(beg - pv) <= 1e-7)
            break;
        pv = logPv(mid);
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
    if (std::fabs(1 - beg / bestPv) < 1e-9)
        return SearchEnd::Found;
    P.logSolved = false;
    return SearchEnd::OutsideTolerance;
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
        const SearchEnd again = negativeSearchByLogGrowth(pv);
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

double positiveLogPv(double u)
{
    double pv = P.end * std::exp(-u * P.n / P.c);
    for (const Flow &f : P.flows)
        if (f.t >= 1)
            pv -= f.amount * std::exp(-u * f.t / P.c);
    return pv;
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
    for (int k = 0; k < 400; ++k) {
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

    // The flow list keeps its storage from solve to solve.
    P.flows.clear();
    P.estimates = false;
    P.logSolved = false;
    P.logGrowth = 0;
    P.n = P.wn = 0;
    P.c = CmpdDays;
    P.beg = beg;
    P.end = end;
    const int first = FlowFirst + 1;
    const int last = std::min(FlowCnt - 1, int(FlowDte.size()) - 1);
    double invested;
    try {
        Currency sum = Currency::fromDouble(beg);
        for (int i = first; i <= last; ++i) {
            Currency f = FlowAmt[i];
            if (TaxCalc)
                f += FlowTax[i];
            if (FeeCalc)
                f += FlowFee[i];
            sum += f;
            const double t = FlowDte[i] - PerBegDte;
            P.flows.push_back({t, f.toDouble(), t / P.c});
        }
        invested = sum.toDouble();
    } catch (const std::exception &) {
        // A sum out of range is taken as a loss, so that the bounded negative search decides.
        invested = 1.1 * end;
    }

    if (end < 0) {
        setPassFailed();
        return;
    }
    if (invested == end) {
        IrrTot = 0;
        return;
    }
    PerDays = PerEndDte - PerBegDte;
    P.n = PerDays;
    P.wn = P.n / P.c;
    P.estimates = RateShortcut && P.flows.size() >= FlowsWorthEstimating && P.n <= 100000;
    P.days.clear();
    for (const Flow &f : P.flows) {
        if (!P.estimates)
            break;
        P.estimates = f.t >= 0 && f.t <= P.n && f.t == std::floor(f.t);
        P.days.push_back(unsigned(P.estimates ? f.t : 0));
    }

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
