// The return solver's shortcuts, each with the same result as the plain search, bit for bit:
// - the loss side's halvings compute the present value only near the root; the side of every
//   other halving point is certain from two present values near it (shortcutRateBisection), each
//   bounded from the Newton step's present value where that bound settles it (taylorPv);
// - a period of many flows estimates its present values (estimatePv): the gain side's trials
//   whose side the estimate settles, and the loss side's Newton steps and certifying rates, take
//   the estimate.
// Each bound is named once, with its derivation beside it; tst_solverbounds holds each against a
// computation in higher precision.
#include "app/state.h"
#include "engine/solver.h"
#include "engine/state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Solver {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();

// b^k for a whole k >= 0 by squaring.
double powerOf(double b, unsigned k)
{
    double r = 1;
    for (; k != 0; k >>= 1, b *= b)
        if (k & 1)
            r *= b;
    return r;
}

} // namespace

// Days are whole, so every discount is a power of q = g^(-1/c): one exp for the period instead of
// one a flow, the powers by products along the flows. The estimate takes the same log L̂ as the
// present value (log1p of the same rounded rate × c), so its error is counted from the exact sum
// at L̂, with u = eps/2 the unit of rounding:
// - q = exp(-L̂/c): the division rounds the exponent by u·|L̂|/c, exp adds 2u (one unit in the
//   last place): dq = (|L̂|/c + 2)·u;
// - q^k by products or by squaring errs by at most k·dq + (k - 1)·u: each product adds u to the
//   errors of its factors, whose exponents add up to k. A flow's discount, the last one times a
//   power for the days between them (or a power afresh), so errs by at most t·(dq + u), and the
//   ending value's by n·(dq + u);
// - the amount's product adds u, the sum of K terms K·u of their sizes.
// First order (n·(dq + u) + K + 1)·u = (|L̂|·n/c + 3n + K + 1)·u of the sizes; taken twice for the
// second-order terms and the sizes' own rounding, which turns u into eps.
Estimate estimatePv(double rate, bool lossSide)
{
    Estimate e;
    const double x = rate * P.c;
    if (!P.estimates || !(x > -1))
        return e;
    const double logG = std::log1p(x);
    // Every discount stays far from overflow, so none of the solver's terms is left out.
    if (!std::isfinite(logG) || std::fabs(logG) * P.wn > DiscountExponentGuard)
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
    for (size_t i = 0; i < P.flows.size(); ++i) {
        const unsigned t = P.days[i];
        if (!lossSide && t == 0)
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
        weighted += double(t) * term;
    }
    if (!std::isfinite(pv) || !std::isfinite(size) || !std::isfinite(weighted))
        return e;
    const double flows = double(P.flows.size());
    e.ok = true;
    e.pv = pv;
    e.size = size;
    e.slope = weighted / (1 + x);
    e.ownErr = (std::fabs(logG) * P.wn + 3 * P.n + flows + 1) * eps * size;
    e.err = e.ownErr + pvRoundingFromLog(std::fabs(logG), flows) * size;
    return e;
}

int certainSide(double rate)
{
    if (!P.estimates)
        return 0;
    const Estimate e = estimatePv(rate, false);
    if (!e.ok)
        return 0;
    // The present value lies within err of the estimate. Where the bound computed below rounds,
    // the present value, a double at or beyond the exact bound, still lies at or beyond it.
    if (e.pv - e.err > P.beg)
        return 1;
    if (e.pv + e.err < P.beg)
        return -1;
    return 0;
}

// The halving points left out on one side of a certifying rate `at`. Where the present value falls
// as the rate rises faster than rel·size rises (below), for a halving point x below `at`:
//     computed(x) >= exact(x) - rel·size(x) >= exact(at) - rel·size(at)
//                 >= computed(at) - 2·rel·size(at),
// and above `at` the same with the signs turned (there size falls with the rate as the present
// value does). One bound at the halving point, one at `at`: twice rel·size. Where an estimate
// stands for computed(at), its own err is added.
double sideMargin(double rel, double size, double estimateErr)
{
    return 2 * rel * size + estimateErr;
}

// The present value at `at` from the one computed at r0, d = at - r0, g = 1 + rate·c, u = eps/2:
// - sizes: the exact sum at r0 is at most v0.size·(1 + 2·rel) (the computed sum lies within rel of
//   it); towards lower rates each term's discount grows by (g(r0)/g)^(t/c) <= exp(w) with
//   w = (n/c)·|d|·c/gLow, gLow the lower rate's g, and exp(w) <= 1 + 2w while w <= 1.25. A further
//   rel covers the products' own roundings (rel is at least 6u).
// - pvError: the tested claim of pvErrorBound, rel·v0.size.
// - slopeError: the slope is W/g, W = -n·end·D(n) + sum t·F·D(t) with |W| <= n·sizes; the computed
// W
//   carries each term's error and the sum's, at most 2·rel·n·sizes, and dividing by g computed from
//   the rounded rate × c adds (h + 2)·u of the slope, h = |x|/g: (2·rel + (h + 2)·eps)·n·sizes/g.
// - remainder: a term a·g^(-t/c) has second derivative t·(t + c)·a·g^(-t/c)/g^2, so between the two
//   rates |pv''| <= n·(n + c)·sizes/gLow^2 (every flow within the period) and Lagrange's remainder
//   is at most d^2/2 times that.
// - rounding: d, the product and the sum round once each: u·(|pv| + 3|d·slope|) <=
//   eps·(|pv| + 2|d·slope|).
// - atError: the tested claim of pvErrorBound at `at` (rel holds there too), of sizes at most
//   the bound on the exact ones plus rel.
std::optional<TaylorTerms> taylorTerms(const NegativePv &v0, double r0, double at, double rel)
{
    constexpr double MaxGrowthExponent = 0.5;
    const double c = P.c;
    const double d = at - r0;
    const double g0 = 1 + r0 * c;
    const double gLow = 1 + std::min(r0, at) * c;
    if (!(gLow > 0) || !(rel < FirstOrderBound) || !std::isfinite(v0.pv) ||
        !std::isfinite(v0.slope))
        return std::nullopt;
    const double w = P.wn * std::fabs(d) * c / gLow;
    if (!(w <= MaxGrowthExponent))
        return std::nullopt;
    const double sizeAtR0 = v0.size * (1 + 3 * rel);
    TaylorTerms t;
    t.size = sizeAtR0 * (d < 0 ? 1 + 2 * w : 1);
    t.pvError = rel * v0.size;
    const double h = std::fabs(r0 * c) / g0;
    t.slopeError = (2 * rel + (h + 2) * eps) * P.n * sizeAtR0 / g0;
    t.remainder = 0.5 * d * d * P.n * (P.n + c) * t.size / (gLow * gLow);
    t.rounding = eps * (std::fabs(v0.pv) + 2 * std::fabs(d * v0.slope));
    t.atError = rel * t.size * (1 + rel);
    if (!std::isfinite(t.size) || !std::isfinite(t.slopeError) || !std::isfinite(t.remainder))
        return std::nullopt;
    return t;
}

std::optional<PvNear> taylorPv(const NegativePv &v0, double r0, double at, double rel)
{
    const std::optional<TaylorTerms> t = taylorTerms(v0, r0, at, rel);
    if (!t)
        return std::nullopt;
    const double d = at - r0;
    const double err =
        t->pvError + std::fabs(d) * t->slopeError + t->remainder + t->rounding + t->atError;
    return PvNear{v0.pv + d * v0.slope, t->size, err};
}

namespace {

// What the shortcut needs of the period's flows; nothing where one lies outside the period.
struct LossFlows
{
    double depositDays = 0; // deposits × their days
    double inflow = 0;
    double weightedInflow = 0; // each flow × the share of the period it is invested
};

std::optional<LossFlows> lossFlows()
{
    LossFlows s;
    for (const Flow &f : P.flows) {
        if (f.t < 0 || f.t > P.n)
            return std::nullopt;
        if (f.amount > 0)
            s.depositDays += f.amount * f.t;
        s.inflow += f.amount;
        s.weightedInflow += f.amount * (P.n - f.t) / P.n;
    }
    return s;
}

// The present value falls as the rate rises over rates up to 0, faster than rel·size rises: its
// slope is (-n·end·D(n) + sum F·t·D(t)) / g with D(t) = g^(-t/c) <= D(n), and rel·size's is rel
// times (-n·end·D(n) - sum |F|·t·D(t)) / g, so n·end·(1 - rel) > deposits × days·(1 + rel) makes it
// so. The first-order bounds hold while rel is far below 1.
bool fallsFasterThanBound(const LossFlows &s, double rel)
{
    return rel < FirstOrderBound && P.end * P.n * (1 - rel) > s.depositDays * (1 + rel);
}

// The loss side's present value at a rate for the shortcut: the estimate where there is one, with
// its bound on the computed one's distance, else the computed one (distance 0).
std::pair<NegativePv, double> shortcutPv(double rate)
{
    const Estimate e = P.estimates ? estimatePv(rate, true) : Estimate{};
    if (e.ok)
        return {NegativePv{e.pv, e.size, e.slope}, e.err};
    return {negativePvAt(rate), 0.0};
}

struct Aim
{
    double rate;
    NegativePv pv; // shortcutPv at pvRate: the rate, or the one before Newton's last step
    double pvRate;
};

// Newton steps from the rate of the period's simple return, kept inside the bracket.
std::optional<Aim> aimAtRoot(double floorRate, const LossFlows &s)
{
    const double beg = P.beg;
    const double c = P.c;
    const double simple = (P.end - beg - s.inflow) / (beg + s.weightedInflow);
    double rate = simple > -1 ? std::expm1(c * std::log1p(simple) / P.n) / c : floorRate / 2;
    if (!(rate > floorRate && rate < 0))
        rate = floorRate / 2;
    NegativePv e{};
    double pvRate = rate;
    bool lost = false;
    const auto probe = [&](double x, double &, double &) -> NewtonLine<double> {
        e = shortcutPv(x).first; // the Newton steps only aim the certification
        pvRate = x;
        if (!std::isfinite(e.pv) || !std::isfinite(e.size) || !(e.slope < 0)) {
            lost = true;
            return {0, 0, x};
        }
        const double d = e.pv - beg;
        const double next = x - d / e.slope;
        if (std::fabs(d) <= Closeness || next == x)
            return {0, 0, x};
        // Newton's next error is about (f''/2f')·step², |f''/f'| about (n + c) / (1 + d·c): where
        // that is well inside the certifying distance, the step is taken without a present value
        // there; the certification tells if it fell short.
        const double curvature = (P.n + c) / (1 + next * c);
        if (next > floorRate && next < 0 && curvature > 0 &&
            0.5 * curvature * (next - x) * (next - x) < 0.25 * Closeness / -e.slope)
            return {0, 0, next};
        return {d, e.slope, std::nullopt};
    };
    const std::optional<double> found = bracketedNewton(floorRate, 0.0, rate, 16, probe);
    if (lost)
        return std::nullopt;
    return Aim{found.value_or(rate), e, pvRate};
}

// Where the present value at `at` (within v.err of v.pv) shows one side certain, that side moved to
// `at`. Halving points left out below `at` lie at or above (floor + at) / 2 (each is the midpoint
// of a bracket from the floor or above to a rate above `at`), those above it up to 0: the error
// bound is taken at the lowest rate it covers.
bool settle(double at, const PvNear &v, double floorRate, const LossFlows &s, Certain &known)
{
    if (!std::isfinite(v.pv) || !std::isfinite(v.err))
        return false;
    if (v.pv > P.beg) {
        const double rel = pvErrorBound((floorRate + at) / 2);
        // A computed present value below, a double at or above the exact bound, lies above the
        // rounded bound too; so do the halvings' own differences from beg.
        if (fallsFasterThanBound(s, rel) &&
            v.pv - sideMargin(rel, v.size, v.err) > P.beg + Closeness) {
            known.above = std::max(known.above, at);
            return true;
        }
    } else {
        const double rel = pvErrorBound(at);
        if (fallsFasterThanBound(s, rel) &&
            v.pv + sideMargin(rel, v.size, v.err) < P.beg - Closeness) {
            known.below = std::min(known.below, at);
            return true;
        }
    }
    return false;
}

// The present value at `at` (or its estimate) computed, and the side it shows settled.
void certify(double at, double floorRate, const LossFlows &s, Certain &known)
{
    const auto [v, err] = shortcutPv(at);
    settle(at, PvNear{v.pv, v.size, err}, floorRate, s, known);
}

// The present value at `at` bounded from the aim's computed one, and the side it shows settled.
void certifyByTaylor(double at, const Aim &aim, double floorRate, const LossFlows &s,
                     Certain &known)
{
    const double rel = pvErrorBound(std::min(aim.pvRate, at));
    if (const std::optional<PvNear> v = taylorPv(aim.pv, aim.pvRate, at, rel))
        settle(at, *v, floorRate, s, known);
}

} // namespace

// The halvings of the negative search over rates, with the same result and fewer present values.
// Where the present value falls as the rate rises (fallsFasterThanBound), one present value at a
// rate m tells the side of every halving point beyond m (sideMargin). So Newton steps find the
// root, two present values a few closenesses either side of it fix two rates, and only the
// halving points between them, a few near the root, are computed. Every point left out lies more
// than the closeness from the beginning value, so it could neither end the search nor be the
// closest one seen. Where any of this is not certain, nothing is returned and the caller halves
// in full. `floorPv`: the present value at the floor rate.
std::optional<SearchEnd> shortcutRateBisection(double &pv, double floorRate, double floorPv)
{
    if (!(P.end > 0) || !std::isfinite(floorPv))
        return std::nullopt;
    const std::optional<LossFlows> s = lossFlows();
    if (!s || !(P.end * P.n > s->depositDays))
        return std::nullopt;
    const std::optional<Aim> aim = aimAtRoot(floorRate, *s);
    if (!aim)
        return std::nullopt;
    const double rate = aim->rate;
    // The least distance from the root at which a present value can lie beyond the closeness and
    // its error; the rates are tried from twice that out, farther each time.
    const double rel = pvErrorBound((floorRate + rate) / 2);
    const double least = (Closeness + sideMargin(rel, aim->pv.size, 0)) / -aim->pv.slope;
    Certain known{floorRate};
    // Where the aim's present value was computed, the rates nearest the root whose side its
    // Taylor bounds settle, tried from a little beyond the least distance: they cost no present
    // value, and the nearer they lie, the fewer halvings between them are computed.
    const double lowest = (floorRate + rate) / 2;
    if (!P.estimates) {
        for (double d = 1.1 * least; d < 64 * least && known.above == floorRate; d *= 1.5)
            certifyByTaylor(std::max(rate - d, lowest), *aim, floorRate, *s, known);
        for (double d = 1.1 * least; d < 64 * least && std::isinf(known.below); d *= 1.5)
            certifyByTaylor(std::min(rate + d, 0.0), *aim, floorRate, *s, known);
    }
    double step = 2 * least;
    for (int i = 0; i < 6 && (known.above < rate - 4 * step || known.below > rate + 4 * step);
         ++i, step *= 4) {
        if (known.above < rate - 4 * step)
            certify(std::max(rate - step, lowest), floorRate, *s, known);
        if (known.below > rate + 4 * step)
            certify(std::min(rate + step, 0.0), floorRate, *s, known);
    }
    if (!(known.above < known.below))
        return std::nullopt;
    return halveFromFloor(pv, floorRate, floorPv, &known);
}

} // namespace Solver
