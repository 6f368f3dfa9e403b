// The return solver's present values: the period being solved, the two sides' sums at a trial
// rate, and how far a computed sum can lie from the exact one.
//
// Money grows over t days by g^(t/c) with g = 1 + d·c, d the daily rate and c = CmpdDays; a flow's
// term is its amount discounted by g^(-t/c), computed as exp(-log g · t/c) from one log1p a rate.
#include "engine/solver.h"

#include "app/state.h"
#include "engine/calcirr.h"
#include "engine/periods.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/currency.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace Solver {

Period P;
bool RateShortcut = true;
std::optional<ExactInput> ExactBeg;
std::optional<ExactInput> ExactEnd;

namespace {

// FlowsWorthEstimating flows or more: a present value costs several times its estimate
// (estimatePv); below it, little more.
constexpr size_t FlowsWorthEstimating = 8;

// g^(-w) from log g; w = 0 counts as 1 even when g is 0.
inline double discount(double logG, double w)
{
    return w == 0 ? 1.0 : std::exp(-logG * w);
}

// The flows of the pass: the first and last index, and each one's amount as the pass counts it.
std::pair<int, int> flowRange()
{
    return {FlowFirst + 1, std::min(FlowCnt - 1, int(FlowDte.size()) - 1)};
}
CurrencySum flowSum(int i)
{
    CurrencySum f = FlowAmt[i];
    if (TaxCalc)
        f += FlowTax[i];
    if (FeeCalc)
        f += FlowFee[i];
    return f;
}
// The same as a double, from 64 bits where the amount, tax and fee add up within them.
double flowDouble(int i)
{
    std::int64_t raw = FlowAmt[i].raw();
    bool wide = false;
    if (TaxCalc)
        wide = __builtin_add_overflow(raw, FlowTax[i].raw(), &raw);
    if (FeeCalc)
        wide = __builtin_add_overflow(raw, FlowFee[i].raw(), &raw) || wide;
    return wide ? flowSum(i).toDouble() : double(raw) / double(Currency::Scale);
}

// The amount a solver input stands for: the caller's exact one where the double is its value,
// else the double's nearest ten-thousandth; nothing where the double is not finite.
std::optional<CurrencySum> inputAmount(const std::optional<ExactInput> &exact, double v)
{
    if (exact && exact->asDouble == v)
        return exact->value;
    return CurrencySum(Currency::fromRaw(1)).scaled(v * double(Currency::Scale));
}

// The Withdrawals within the period (every flow not on the ending value's day below 0), exact.
CurrencySum withdrawals()
{
    CurrencySum withdrawn;
    const auto [first, last] = flowRange();
    for (int i = first; i <= last; ++i) {
        const CurrencySum f = flowSum(i);
        if (f < CurrencySum() && !(FlowDte[i] - PerBegDte == P.n && P.n >= 1 && P.endExact))
            withdrawn -= f;
    }
    return withdrawn;
}

// The period estimates its present values (estimatePv) where it has flows enough, all on whole
// days within it.
void markEstimates()
{
    P.estimates = RateShortcut && P.flows.size() >= FlowsWorthEstimating && P.n <= 100000;
    for (const Flow &f : P.flows) {
        if (!P.estimates)
            break;
        P.estimates = f.t >= 0 && f.t <= P.n && f.t == std::floor(f.t);
        P.days.push_back(unsigned(P.estimates ? f.t : 0));
    }
}

// The side of the ending value the money put in lies on (loadPeriod), from its sum in doubles
// (putIn, of terms' sizes putInSize) where that shows it, else from the exact sums.
int sideOfEndingValue(const std::optional<CurrencySum> &begRaw,
                      const std::optional<CurrencySum> &endAmount, double putIn, double putInSize,
                      int first, int last)
{
    // A beginning value that is not finite leaves the side to the bounded negative search.
    if (!begRaw || !endAmount)
        return (1.1 * P.endValue > P.endValue) - (1.1 * P.endValue < P.endValue);
    // The doubles' sum lies within (K + 3)·u of its terms' sizes of the exact one (each amount
    // rounds twice, to a double and by the division, each of the K additions once), and a value
    // a caller set as a double alone within half a ten-thousandth and its own rounding of the
    // amount it stands for: beyond that reach the doubles show the side.
    const double gap = putIn - P.endValue;
    const double reach = (double(last - first) + 6) * std::numeric_limits<double>::epsilon() *
                             (putInSize + std::fabs(P.endValue)) +
                         1.0 / double(Currency::Scale);
    if (std::fabs(gap) > reach)
        return gap > 0 ? 1 : -1;
    // Else the exact sums in ten-thousandths: past 2^39 two amounts a cent apart may be one
    // double, and the money put in may pass the range of amounts on the way (a large Balance and a
    // large Deposit) while every value the searches take is in range.
    CurrencySum sum = *begRaw;
    for (int i = first; i <= last; ++i)
        sum += flowSum(i);
    return (sum > *endAmount) - (sum < *endAmount);
}

} // namespace

int loadPeriod()
{
    // The flow list keeps its storage from solve to solve.
    P.flows.clear();
    P.days.clear();
    P.estimates = false;
    P.logSolved = false;
    P.logGrowth = 0;
    P.gainStop = Period::GainStop::None;
    P.gainStopSize = 0;
    P.solvedAtOnce = false;
    P.c = CmpdDays;
    P.beg = IrrBegVal;
    P.endValue = IrrEndVal;
    P.n = PerEndDte - PerBegDte;
    P.wn = P.n / P.c;
    const auto [first, last] = flowRange();
    const std::optional<CurrencySum> begRaw = inputAmount(ExactBeg, P.beg);
    const std::optional<CurrencySum> endAmount = inputAmount(ExactEnd, P.endValue);
    // The money put in, in doubles, with the sizes of its terms: it decides the side wherever it
    // lies farther from the ending value than its rounding reaches (below).
    double putIn = P.beg;
    double putInSize = std::fabs(P.beg);
    CurrencySum lastDayFlows;
    bool onLastDay = false;
    P.amounts = 0;
    P.deposits = 0;
    P.lastDay = P.n;
    double firstDay = 0;
    double least = 0;
    double most = 0;
    for (int i = first; i <= last; ++i) {
        const double t = FlowDte[i] - PerBegDte;
        // The flows of the ending value's day cancel against it exactly: at a loss near the floor
        // their terms are the largest and a double would keep only their difference's rounding.
        if (t == P.n && P.n >= 1 && endAmount) {
            const CurrencySum f = flowSum(i);
            lastDayFlows += f;
            onLastDay = true;
            const double amount = sumAsDouble(f);
            putIn += amount;
            putInSize += std::fabs(amount);
            continue;
        }
        const double amount = flowDouble(i);
        putIn += amount;
        P.flows.push_back({t, amount, t / P.c});
        least = std::min(least, amount);
        most = std::max(most, amount);
        P.amounts += std::fabs(amount);
        P.deposits += std::max(amount, 0.0);
        P.lastDay = std::max(P.lastDay, t);
        firstDay = std::min(firstDay, t);
    }
    P.flowsWithin = firstDay >= 0 && P.lastDay == P.n;
    std::optional<CurrencySum> endRaw = endAmount;
    if (onLastDay)
        *endRaw -= lastDayFlows;
    P.end = endRaw ? sumAsDouble(*endRaw) : P.endValue;
    P.begExact = begRaw && endRaw ? begRaw : std::nullopt;
    P.endExact = begRaw && endRaw ? endRaw : std::nullopt;
    putInSize += P.amounts;
    P.amounts += std::fabs(P.end);
    P.mixedSigns = (least < 0 || P.end > 0) && (most > 0 || P.end < 0);
    markEstimates();
    return sideOfEndingValue(begRaw, endAmount, putIn, putInSize, first, last);
}

double positivePvAt(double rate)
{
    ++GainPvs;
    const double logG = std::log1p(rate * P.c);
    const double endTerm = P.end * discount(logG, P.wn);
    double pv = std::isfinite(endTerm) ? endTerm : 0;
    for (const Flow &f : P.flows) {
        if (f.t < 1)
            continue;
        const double term = f.amount * discount(logG, f.w);
        if (std::isfinite(term))
            pv -= term;
    }
    return pv;
}

// With g = 1 + rate·c a term a·g^(-t/c) has the slope -t·term/g and the second derivative
// t·(t + c)·term/g². Over rates within `half` of `rate` each discount grows by at most
// (1 - half·c/g)^(-t/c - 2), under 2 where (t/c + 2)·half·c/g stays under 1/2; the line then
// misses the exact value by at most half²/2 · 2·Σ|term|·t·(t + c)/g². The value's rounding is
// pvRoundingFromLog's with the log's own (derivations below); the slope's, that bound and a few
// more roundings (the products t·term and the division) of its terms' sizes, at most (last day)/g
// times those of the value.
GainLine positiveLineAt(double rate, double half)
{
    ++GainPvs;
    const double x = rate * P.c;
    const double g = 1 + x;
    const double logG = std::log1p(x);
    double pv = P.end * discount(logG, P.wn);
    double size = std::fabs(pv);
    double weighted = P.n * pv;
    double curved = size * P.n * (P.n + P.c);
    double flows = 0;
    for (const Flow &f : P.flows) {
        if (f.t < 1)
            continue;
        const double term = f.amount * discount(logG, f.w);
        pv -= term;
        size += std::fabs(term);
        weighted -= f.t * term;
        curved += std::fabs(term) * f.t * (f.t + P.c);
        ++flows;
    }
    if (!std::isfinite(pv) || !std::isfinite(curved) ||
        !((P.lastDay / P.c + 2) * half * P.c < g / 2))
        return {pv, 0, std::numeric_limits<double>::infinity()};
    constexpr double eps = std::numeric_limits<double>::epsilon();
    const double rel = pvRoundingFromLog(std::fabs(logG), flows) +
                       (2 * std::fabs(logG) + std::fabs(x) / g) * P.wn * eps;
    const double err =
        rel * size + (rel + 4 * eps) * P.lastDay * size / g * half + half * half * curved / (g * g);
    return {pv, -weighted / g, err};
}

NegativePv negativePvAt(double rate)
{
    const double logG = std::log1p(rate * P.c);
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

double raisedTrialRate(double guard)
{
    // A report raises its periods' floors to the same first guard under one compounding: the
    // last rate is kept.
    static double keptC = 0;
    static double keptGuard = -1;
    static double kept = 0;
    if (guard != keptGuard || P.c != keptC) {
        keptC = P.c;
        keptGuard = guard;
        kept = (std::pow(1 - guard, P.c / YearDays) - 1) / P.c;
    }
    return kept;
}

namespace {

Floor computeFloor(bool underYear)
{
    Floor f;
    const double power = P.c / (underYear ? P.n : YearDays);
    f.growth = std::pow(0.0001, power);
    f.logGrowth = f.growth > 0 ? std::log(f.growth) : power * std::log(0.0001);
    f.rate = (f.growth - 1) / P.c;
    return f;
}

// The two points half-way from the double d to its neighbours: d is the double nearest every
// number strictly between them.
std::pair<Wide, Wide> roundingBounds(double d)
{
    return {(Wide(std::nextafter(d, -HUGE_VAL)) + d) / 2,
            (Wide(d) + std::nextafter(d, HUGE_VAL)) / 2};
}

} // namespace

const Floor &periodFloor()
{
    struct Kept
    {
        double c = 0;
        double n = -1;
        bool underYear = false;
        Floor floor{};
    };
    static std::array<Kept, 4> kept;
    static size_t next = 0;
    const bool underYear = Common::SpanUnderYear(PerBegDte, PerEndDte);
    for (const Kept &k : kept)
        if (k.c == P.c && k.n == P.n && k.underYear == underYear)
            return k.floor;
    Kept &k = kept[next++ % kept.size()];
    k = {P.c, P.n, underYear, computeFloor(underYear)};
    return k.floor;
}

double logPv(double u, bool lossSide)
{
    double pv = P.end * std::exp(-u * P.n / P.c);
    for (const Flow &f : P.flows)
        if (lossSide || f.t >= 1)
            pv -= f.amount * std::exp(-u * f.t / P.c);
    return pv;
}

std::optional<WidePeriod> widePeriod()
{
    if (!P.begExact || !P.endExact)
        return std::nullopt;
    WidePeriod e;
    e.wn = Wide(P.n) / P.c;
    const auto [first, last] = flowRange();
    for (int i = first; i <= last;) {
        // A day's flows are summed before their one power; those of the ending value's day are
        // already off it.
        const int day = FlowDte[i];
        CurrencySum f = flowSum(i);
        for (++i; i <= last && FlowDte[i] == day; ++i)
            f += flowSum(i);
        const double t = day - PerBegDte;
        if (!(t == P.n && P.n >= 1) && !f.isZero())
            e.flows.push_back({(Wide(P.n) - t) / P.c, wideRaw(f)});
    }
    e.beg = wideRaw(*P.begExact);
    e.end = wideRaw(*P.endExact);
    return e;
}

int rootSide()
{
    if (P.side >= 0 || P.flows.empty() || P.flows.front().t >= 1 || !P.begExact)
        return P.side;
    // A gain's equation at 0: the ending value less the flows from the first night on (those of the
    // last day already off endExact) against the beginning value.
    CurrencySum sum = *P.begExact;
    const auto [first, last] = flowRange();
    for (int i = first; i <= last; ++i) {
        const double t = FlowDte[i] - PerBegDte;
        if (t >= 1 && !(t == P.n && P.n >= 1))
            sum += flowSum(i);
    }
    return (sum > *P.endExact) - (sum < *P.endExact);
}

bool noRootAboveFloor()
{
    return P.begExact && *P.begExact > CurrencySum() && P.flowsWithin &&
           !(*P.endExact + withdrawals() > CurrencySum());
}

WidePeriod::Line WidePeriod::lineAt(const Wide &u) const
{
    Line l;
    Wide term = beg * wideExp(u * wn);
    l.value = end - term;
    l.slope = -wn * term;
    l.size = (end < 0 ? -end : end) + (term < 0 ? -term : term);
    for (const Term &f : flows) {
        term = f.amount * wideExp(u * f.w);
        l.value -= term;
        l.slope -= f.w * term;
        l.size += term < 0 ? -term : term;
    }
    return l;
}

Wide WidePeriod::root(Wide low, Wide high, double start, int trials) const
{
    Wide u = start > low && start < high ? Wide(start) : Wide((low + high) / 2);
    const auto probe = [this](const Wide &x, Wide &lo, Wide &hi) -> NewtonLine<Wide> {
        // Both ends round to one double: so does the root between them.
        if (toDouble(lo) == toDouble(hi))
            return {0, 0, Wide(toDouble(lo))};
        const Line l = lineAt(x);
        if (l.value == 0)
            return {0, 0, x};
        const Wide next = x - l.value / l.slope;
        // Where Newton's step rounds to the double x rounds to, the excess at that double's
        // rounding bounds says whether the root rounds to it, else on which side it lies.
        if (const double d = toDouble(next); next > lo && next < hi && d == toDouble(x)) {
            const auto [below, above] = roundingBounds(d);
            const Wide atBelow = lineAt(below).value;
            const Wide atAbove = lineAt(above).value;
            if (atBelow > 0 && atAbove < 0)
                return {0, 0, Wide(d)};
            if (!(atBelow > 0) && below < hi)
                hi = below;
            if (!(atAbove < 0) && above > lo)
                lo = above;
        }
        return {l.value, l.slope, std::nullopt};
    };
    if (const std::optional<Wide> found = bracketedNewton(low, high, u, trials, probe))
        return *found;
    // The trials spent (none of the solver's inputs comes near them): the last point reached.
    return u;
}

// With E = Σ c_k·e^(λ_k·u) (the ending value at λ 0, -beg at n/c, -a at each flow's (n - t)/c),
// -E'(u) = Σ s_k·e^(λ_k·h)·e^(λ_k·(u - h)) with s_k = -c_k·λ_k. For u <= h the last factor falls as
// λ rises, so by Abel's summation -E'(u) > 0 wherever every running sum of s_k·e^(λ_k·h), terms by
// rising λ, is above 0: E falls over u <= h (fallsUpTo). Over [h, 0] E is at most E(h) plus what
// each Withdrawal's term can gain there, |a|·(1 - e^(λ·h)); below 0, no root lies there (oneRoot);
// at h = 0 that is the loss, E(0). Withdrawals after the last Deposit come first, below 0, and no h
// weighs them down; E·e^(-μ·u) has E's roots and the slope's terms -c_k·(λ_k - μ): a μ between
// their λ and the last Deposit's (pastLateWithdrawals; 0 where there are none) puts theirs and the
// ending value's (end·μ) above 0, and the same summation over the terms by rising λ - μ, weighed
// by e^((λ_k - μ)·h), shows it falls over u <= h. Where a running sum fails at h = 0 on a
// Withdrawal beyond μ (an earlier one, below 0 however it is shifted), a lower h weighs it down by
// e^((λ - μ)·h): h is taken where that leaves the sum half its size, and the bound over [h, 0]
// above, which holds whatever μ, decides. Each sum in doubles is asked with a margin its
// rounding cannot pass (oneRootMargin), relative to its terms' sizes, with u = eps/2: a term a·(w -
// μ)·e^((w - μ)·h) takes a and w rounded (u each), w - μ (u·(w + μ), which the size takes as a·(w +
// μ)), the exponent (|h|·n/c·u), exp (2u) and two products (u each); K + 1 terms add K·u. E(h),
// taken in Wide, rounds to a double (u), its size too, and each Withdrawal's gain as a term does.
// In all (K + 8 + |h|·n/c)·u, taken twice for the second-order terms and the margin's own rounding.
namespace {
double oneRootMargin(size_t terms, double h, double wn)
{
    return (double(terms) + 8 + std::fabs(h) * wn) * std::numeric_limits<double>::epsilon();
}
} // namespace

std::optional<double> WidePeriod::fallsUpTo(double h, double mu) const
{
    double running = 0;
    double size = 0;
    double lower = 0;
    const double margin = oneRootMargin(flows.size() + 2, h, toDouble(wn));
    const auto add = [&](const Wide &amount, const Wide &w) {
        const double wD = toDouble(w);
        const double aD = toDouble(amount);
        const double weight = h == 0 ? 1 : std::exp((wD - mu) * h);
        const double s = aD * (wD - mu) * weight;
        if (s < 0 && running > 0 && wD > mu)
            lower = std::min(lower, h + std::log(running / (-2 * s)) / (wD - mu));
        running += s;
        size += std::fabs(aD) * (wD + mu) * weight;
        return running > margin * size;
    };
    // The ending value's term, whose slope is 0 unshifted; then the flows in day order, so their
    // exponents fall: taken from the last, then the beginning value's, the largest (a flow on the
    // first day shares it).
    bool falls = mu == 0 || add(-end, Wide(0));
    Wide last = 0;
    for (auto f = flows.rbegin(); f != flows.rend(); ++f) {
        if (f->w < last || f->w > wn)
            return std::nullopt;
        falls = add(f->amount, f->w) && falls;
        last = f->w;
    }
    falls = add(beg, wn) && falls;
    if (falls)
        return h;
    return lower < h ? std::optional<double>(lower) : std::nullopt;
}

double WidePeriod::pastLateWithdrawals() const
{
    // The flows from the last day back: the Withdrawals after the last Deposit, then that Deposit.
    auto f = flows.rbegin();
    while (f != flows.rend() && f->amount < 0)
        ++f;
    return f == flows.rbegin() || f == flows.rend() ? 0 : (toDouble(f[-1].w) + toDouble(f->w)) / 2;
}

bool WidePeriod::oneRoot() const
{
    // Withdrawals after the last Deposit, whose slopes come first and below 0: shifted past them.
    const double mu = pastLateWithdrawals();
    const std::optional<double> h = fallsUpTo(0, mu);
    if (h && *h == 0)
        return true;
    if (!h || fallsUpTo(*h, mu) != *h || !belowFrom(*h))
        return fallsAtSomeShift();
    return true;
}

bool WidePeriod::fallsAtSomeShift() const
{
    // A Withdrawal earlier than a Deposit (a larger λ) keeps its slope's term below 0 at every μ
    // under its λ, where it may outweigh the running sum; a μ between the two turns the Deposit's
    // term below 0 as well, but weighs both by their distance to μ, and the terms before them (the
    // ending value's end·μ among them) may then outweigh both. Each μ half-way between two
    // adjacent exponents is tried: K + 1 passes of K + 2 terms in doubles, while the terms are few
    // enough for that to stay a small part of a solve.
    constexpr size_t MostShifted = 64;
    if (flows.size() > MostShifted)
        return false;
    double above = toDouble(wn);
    for (size_t k = 0; k <= flows.size(); ++k) {
        const double below = k == flows.size() ? 0 : toDouble(flows[k].w);
        if (below < above && fallsUpTo(0, (above + below) / 2) == 0.0)
            return true;
        above = below;
    }
    return false;
}

bool WidePeriod::belowFrom(double h) const
{
    double gained = 0;
    for (const Term &f : flows)
        if (f.amount < 0)
            gained -= toDouble(f.amount) * -std::expm1(toDouble(f.w) * h);
    const Line l = lineAt(h);
    return toDouble(l.value) + gained <
           -oneRootMargin(flows.size() + 2, h, toDouble(wn)) * (toDouble(l.size) + gained);
}

// Where the excess E falls, one line at u (value v, slope s) bounds E at a double x near it:
//     |E(x) - (v + s·(x - u))| <= errV + errS·|x - u| + R + rounding.
// - errV: a term a·g^w taken in Wide is a·exp(u·w), w = (n - t)/c and u·w rounded (each moving the
//   exponent by |u|·w units of rounding), exp within a few units, the product one more; K + 2
//   terms add K + 1 of their sizes S. With eps the spacing at 1 (two units) and exp allowed 16
//   units: (|u|·n/c + K + 12)·eps·S, taken twice. A term whose size lets a double's rounding pass
//   (below) is taken as a·exp(x̂) in doubles, x̂ = û·ŵ: x̂ errs by 3|x| units of a double's
//   rounding (epsD/2), exp by one (two allowed), the amount and the product one each:
//   (1.5|x| + 4)·epsD·|term|, taken twice, plus the amount times the least double where exp
//   underflows. So a line costs a Wide exp only for the terms that need one: the beginning
//   value's term of a long loss is many orders below the rest, and small Deposits a few.
// - errS: the same counts of the slope's terms' sizes S' (|s| where they have one sign), and w
//   times each double term's bound.
// - R, Taylor's remainder: |E''| <= n/c·S', and S' grows from u by at most exp(n/c·|x - u|):
//   R <= (x - u)²/2 · n/c · S'(u)·exp(n/c·|x - u|), bounded with four times S' + errS while
//   n/c·|x - u| <= 0.5 (and not bounded beyond).
// - rounding: v + s·(x - u) in doubles from v, s and x - u rounded: 2·epsD·(|v| + 3|s·(x - u)|).
// E has one root at or below 0 (oneRoot) and falls there, so E > 0 at the lower rounding bound of
// a double x (half-way to its neighbour below) and E < 0 at the upper one put the root strictly
// between them: x is the double nearest it (the bound's own rounding lies far below its generous
// terms). A term may be taken in doubles where its bound is at
// most its share of |s|·|start|·2^-70, some 2^-18 of a double's spacing along the line: the bounds
// then settle the sides of the rounding bounds unless the root lies that close to one of them (a
// near tie between two doubles), which root() decides.
WidePeriod::BoundedLine WidePeriod::boundedLineAt(const Wide &u) const
{
    constexpr double epsD = std::numeric_limits<double>::epsilon();
    constexpr double leastD = std::numeric_limits<double>::denorm_min();
    BoundedLine l{u, end, 0, 0, 0, 0, 0, 0, toDouble(wn)};
    const double uD = toDouble(u);
    // The terms in doubles first: their slope sets how much of each a double may lose.
    double slopeD = beg > 0 ? toDouble(beg) * l.wn * std::exp(uD * l.wn) : 0;
    for (const Term &f : flows)
        slopeD += std::fabs(toDouble(f.amount)) * toDouble(f.w) * std::exp(uD * toDouble(f.w));
    const double budget = slopeD * std::fabs(uD) * 0x1p-70 / (double(flows.size()) + 1);
    Wide slopeSize = 0;
    Wide size = end < 0 ? Wide(-end) : end;
    double cheap = 0;      // the double terms' bounds
    double cheapSlope = 0; // and their slopes'
    const auto add = [&](const Wide &amount, const Wide &w) {
        const double wD = toDouble(w);
        const double x = uD * wD;
        const double aD = toDouble(amount);
        const double termD = aD * std::exp(x);
        const double bound =
            2 * (1.5 * std::fabs(x) + 4) * epsD * std::fabs(termD) + std::fabs(aD) * leastD;
        Wide term;
        if (bound <= budget) {
            term = termD;
            cheap += bound;
            cheapSlope += wD * bound;
        } else {
            term = amount * wideExp(u * w);
        }
        l.value -= term;
        l.slope -= w * term;
        slopeSize += term < 0 ? Wide(-(w * term)) : Wide(w * term);
        size += term < 0 ? Wide(-term) : term;
    };
    add(beg, wn);
    for (const Term &f : flows)
        add(f.amount, f.w);
    l.v = toDouble(l.value);
    l.absSlope = -toDouble(l.slope);
    const double count = std::fabs(uD) * l.wn + double(flows.size()) + 12;
    // The Wide sum's roundings stand whichever way its terms were taken.
    l.errV = 2 * count * WideEpsilon * toDouble(size) + cheap;
    l.slopeSize = toDouble(slopeSize);
    l.errS = 2 * count * WideEpsilon * l.slopeSize + cheapSlope;
    return l;
}

std::pair<double, double> WidePeriod::BoundedLine::at(const Wide &x) const
{
    constexpr double epsD = std::numeric_limits<double>::epsilon();
    const double dx = toDouble(x - u);
    const double adx = std::fabs(dx);
    // exp(n/c·|x - u|) <= 2 while that is at most 0.5; beyond it no bound is taken.
    const double remainder = adx * wn <= 0.5 ? adx * adx * wn * (slopeSize + errS) * 2 : HUGE_VAL;
    const double err =
        errV + errS * adx + remainder + 2 * epsD * (std::fabs(v) + 3 * absSlope * adx);
    return {v - absSlope * dx, err};
}

std::optional<WidePeriod::NearRoot> WidePeriod::rootNear(double start, double low) const
{
    constexpr int Lines = 3;
    if (!(start > low && start < 0))
        return std::nullopt;
    std::optional<NearRoot> found; // nothing where the lines stop or run out
    const auto probe = [&](const Wide &u, Wide &, Wide &) -> NewtonLine<Wide> {
        const BoundedLine line = boundedLineAt(u);
        if (!(line.slope < 0))
            return {0, 0, Wide(0)};
        // The double Newton's step rounds to, then its neighbours: the one whose rounding bounds
        // the bounded line puts on either side of 0, within (low, 0), is the root's nearest.
        const double d = toDouble(u - line.value / line.slope);
        for (const double x : {d, std::nextafter(d, HUGE_VAL), std::nextafter(d, -HUGE_VAL)}) {
            const auto [below, above] = roundingBounds(x);
            const auto [atBelow, errBelow] = line.at(below);
            const auto [atAbove, errAbove] = line.at(above);
            if (below > low && above < 0 && atBelow > errBelow && atAbove < -errAbove) {
                // The present value there: the beginning value and E(x)·g^(-n/c), E(x) from the
                // line, its power in doubles (the result is a double).
                const double atX = line.at(Wide(x)).first;
                const double pvLessBeg =
                    atX == 0 ? 0
                             : std::copysign(std::exp(std::log(std::fabs(atX)) - x * line.wn), atX);
                found = NearRoot{x, (toDouble(beg) + pvLessBeg) / double(Currency::Scale)};
                return {0, 0, Wide(0)};
            }
        }
        return {line.value, line.slope, std::nullopt};
    };
    Wide point = start;
    bracketedNewton(Wide(low), Wide(0), point, Lines, probe);
    return found;
}

// The bounds, with u = eps/2 the unit of rounding and glibc's exp and log1p within one unit in the
// last place (2u). A term f·exp(-L̂·ŵ) with ŵ = t/c rounded (w <= n/c) and L̂ the log taken:
// the exponent's two roundings move it by 2u·|L̂|·w, exp adds 2u and the product with f u, so the
// term lies within (2|L̂|w + 3)·u of f·g^(-t/c) at L̂. Summing the ending value's term and K flows'
// adds at most K·u of the terms' sizes. First order:
//     (2|L̂|·n/c + 3 + K)·u.
// The log itself: rate × c rounds by u·|x| (x = rate·c), which moves log1p by u·|x|/(1 + x),
// and log1p rounds by 2u·|L|; each exponent w·L moves by w times that:
//     (2|L|·n/c + (n/c)·|x|/(1 + x))·u.
// Both bounds are taken twice, for the second-order terms and the sizes' own rounding (the sum of
// sizes is computed as the present value is): the factor 2 turns u into eps.
double pvRoundingFromLog(double absLogG, double flows)
{
    constexpr double eps = std::numeric_limits<double>::epsilon();
    return (2 * absLogG * P.wn + 3 + flows) * eps;
}

double pvErrorBound(double rate)
{
    constexpr double eps = std::numeric_limits<double>::epsilon();
    const double x = rate * P.c;
    if (!(x > -1) || x > 0)
        return std::numeric_limits<double>::infinity();
    // Both bounds above, with |L| <= h = (1 - g)/g = |x|/(1 + x) for g <= 1 so that no log is
    // taken: (2h·n/c + 3 + K) + (2h + h)·n/c. h grows as the rate falls, so the bound at `rate`
    // holds at every rate from it up to 0.
    const double h = -x / (1 + x);
    // No bound where a discount nears overflow: a present value there may not be finite.
    if (h * P.wn > DiscountExponentGuard)
        return std::numeric_limits<double>::infinity();
    return (5 * h * P.wn + 3 + double(P.flows.size())) * eps;
}

} // namespace Solver

namespace Common {

using Solver::P;

void CalAnnRoi(double &pv)
{
    pv = Solver::positivePvAt(IrrTot);
}

void NegCalAnnRoi(double &pv)
{
    IrrAnn = 0.9999;
    pv = Solver::rawNegativePv(IrrTot);
    // Each raising moves the annual growth factor up by 0.001, to 0.0011, 0.0021, ...
    while (!std::isfinite(pv) && IrrAnn > 0.001) {
        IrrAnn -= 0.001;
        IrrTot = Solver::raisedTrialRate(IrrAnn);
        pv = Solver::rawNegativePv(IrrTot);
    }
    if (!std::isfinite(pv))
        pv = Solver::NotAvailable;
}

} // namespace Common
