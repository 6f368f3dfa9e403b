// The return solver's present values: the period being solved, the two sides' sums at a trial
// rate, and how far a computed sum can lie from the exact one.
//
// Money grows over t days by g^(t/c) with g = 1 + d·c, d the daily rate and c = CmpdDays; a flow's
// term is its amount discounted by g^(-t/c), computed as exp(-log g · t/c) from one log1p a rate.
#include "engine/solver.h"

#include "app/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/currency.h"

#include <cmath>
#include <optional>
#include <utility>

namespace Solver {

Period P;
bool RateShortcut = true;

namespace {

// FlowsWorthEstimating flows or more: a present value costs several times its estimate
// (estimatePv); below it, little more.
constexpr size_t FlowsWorthEstimating = 8;

// The flow as a double: an amount converts from its 64 bits (the same value as from the 128,
// without the library call that conversion takes); a flow past the range of amounts from the 128.
inline double flowValue(CurrencySum f)
{
    const std::optional<Currency> amount = f.value();
    return amount ? amount->toDouble() : f.toDouble();
}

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

// The amount a solver input stands for: the caller's exact one where the double is its value,
// else the double's nearest ten-thousandth; nothing where the double is not finite.
std::optional<CurrencySum> inputAmount(const std::optional<CurrencySum> &exact, double v)
{
    if (exact && exact->toDouble() == v)
        return exact;
    return CurrencySum(Currency::fromRaw(1)).scaled(v * double(Currency::Scale));
}

} // namespace

std::optional<CurrencySum> ExactBeg;
std::optional<CurrencySum> ExactEnd;

int loadPeriod()
{
    // The flow list keeps its storage from solve to solve.
    P.flows.clear();
    P.days.clear();
    P.estimates = false;
    P.logSolved = false;
    P.logGrowth = 0;
    P.c = CmpdDays;
    P.beg = IrrBegVal;
    P.endValue = IrrEndVal;
    P.n = PerEndDte - PerBegDte;
    P.wn = P.n / P.c;
    const auto [first, last] = flowRange();
    // The money put in is summed wide: the beginning value and the flows may pass the range of
    // amounts on the way (a large Balance and a large Deposit) while every value the searches
    // take is in range; the sum only decides which side of the ending value the period lies on.
    const std::optional<CurrencySum> begRaw = inputAmount(ExactBeg, P.beg);
    const std::optional<CurrencySum> endAmount = inputAmount(ExactEnd, P.endValue);
    std::optional<CurrencySum> endRaw = endAmount;
    CurrencySum sum = begRaw.value_or(CurrencySum());
    for (int i = first; i <= last; ++i) {
        const CurrencySum f = flowSum(i);
        sum += f;
        const double t = FlowDte[i] - PerBegDte;
        // The flows of the ending value's day cancel against it exactly: at a loss near the floor
        // their terms are the largest and a double would keep only their difference's rounding.
        if (t == P.n && P.n >= 1 && endRaw)
            *endRaw -= f;
        else
            P.flows.push_back({t, flowValue(f), t / P.c});
    }
    P.end = endRaw ? endRaw->toDouble() : P.endValue;
    // A beginning value that is not finite leaves the side to the bounded negative search; else
    // the side is the exact sums': past 2^39 two amounts a cent apart may be one double.
    const int side = !begRaw || !endRaw
                         ? (1.1 * P.endValue > P.endValue) - (1.1 * P.endValue < P.endValue)
                         : (sum > *endAmount) - (sum < *endAmount);
    P.estimates = RateShortcut && P.flows.size() >= FlowsWorthEstimating && P.n <= 100000;
    for (const Flow &f : P.flows) {
        if (!P.estimates)
            break;
        P.estimates = f.t >= 0 && f.t <= P.n && f.t == std::floor(f.t);
        P.days.push_back(unsigned(P.estimates ? f.t : 0));
    }
    return side;
}

double positivePvAt(double rate)
{
    const double logG = std::log1p(rate * P.c);
    double pv = 0;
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
    return pv;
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
    static RepeatedPow power;
    return (power(1 - guard, P.c / YearDays) - 1) / P.c;
}

double negativeLogPv(double u)
{
    double pv = P.end * std::exp(-u * P.n / P.c);
    for (const Flow &f : P.flows)
        pv -= f.amount * std::exp(-u * f.t / P.c);
    return pv;
}

std::optional<WidePeriod> widePeriod()
{
    const std::optional<CurrencySum> beg = inputAmount(ExactBeg, P.beg);
    std::optional<CurrencySum> end = inputAmount(ExactEnd, P.endValue);
    if (!beg || !end)
        return std::nullopt;
    WidePeriod e;
    e.wn = Wide(P.n) / P.c;
    const auto [first, last] = flowRange();
    for (int i = first; i <= last;) {
        // A day's flows are summed before their one power.
        const int day = FlowDte[i];
        CurrencySum f = flowSum(i);
        for (++i; i <= last && FlowDte[i] == day; ++i)
            f += flowSum(i);
        const double t = day - PerBegDte;
        if (t == P.n)
            *end -= f;
        else if (!f.isZero())
            e.flows.push_back({(Wide(P.n) - t) / P.c, wideRaw(f)});
    }
    e.beg = wideRaw(*beg);
    e.end = wideRaw(*end);
    return e;
}

Wide WidePeriod::excess(const Wide &u) const
{
    Wide pv = end - beg * wideExp(u * wn);
    for (const Term &f : flows)
        pv -= f.amount * wideExp(u * f.w);
    return pv;
}

Wide WidePeriod::root(Wide low, Wide high, double start) const
{
    Wide u = start > low && start < high ? Wide(start) : Wide((low + high) / 2);
    for (int k = 0; k < HalvingTrials && toDouble(low) != toDouble(high); ++k) {
        // The excess and its slope in one pass.
        Wide growth = wideExp(u * wn);
        Wide value = end - beg * growth;
        Wide slope = -beg * wn * growth;
        for (const Term &f : flows) {
            growth = f.amount * wideExp(u * f.w);
            value -= growth;
            slope -= f.w * growth;
        }
        if (value == 0)
            return u;
        (value > 0 ? low : high) = u;
        Wide next = u - value / slope;
        if (!(next > low && next < high)) {
            next = (low + high) / 2;
        } else if (const double d = toDouble(next); d == toDouble(u)) {
            const Wide below = std::nextafter(d, -HUGE_VAL);
            const Wide above = std::nextafter(d, HUGE_VAL);
            if (below > low && excess(below) > 0)
                low = below;
            if (above < high && excess(above) < 0)
                high = above;
            if (low == below && high == above)
                return d;
            next = (low + high) / 2;
        }
        u = next;
    }
    return (low + high) / 2;
}

double positiveLogPv(double u)
{
    double pv = P.end * std::exp(-u * P.n / P.c);
    for (const Flow &f : P.flows)
        if (f.t >= 1)
            pv -= f.amount * std::exp(-u * f.t / P.c);
    return pv;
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
