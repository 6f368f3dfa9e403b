// The axes of a graph window: value scale, percent labels, IRR texts, return range, date axis.
#include "graph/axes.h"

#include "app/state.h"
#include "common/periodends.h"
#include "common/state.h"
#include "engine/formats.h"
#include "engine/state.h"
#include "platform/daynum.h"
#include "platform/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace GraphAxes {

namespace {

constexpr double MaxRange = 4000000000.0;
// The span of amounts under which an axis of amounts labels cents, and the size of amount up to
// which the steps, computed in doubles, still hold exact cents.
constexpr double SmallAmountSpan = 100.0;
constexpr double CentsLimit = 1e12;

Currency money(double v)
{
    return Currency::fromDouble(v);
}

// The whole number outward of a value that is not whole: up for the top of an axis, down for
// its bottom, so that the axis holds the value (a bottom of 4.05 is 4, never 5).
Currency wholeOutward(Currency v, bool up)
{
    const double d = v.toDouble();
    if (std::abs(d) > 2147483647.0 || d == std::trunc(d))
        return v;
    return money(up ? std::ceil(d) : std::floor(d));
}

void RndValScale(double units, int perValue, Currency &hi, Currency &lo)
{
    if (units == 0)
        units = 1;
    if (std::abs(units) > 2147483647.0)
        return;
    const double r = std::nearbyint(units); // halves to even under the default rounding mode
    const double m = std::fmod(r, 4);
    if (m == 0)
        return;
    // The axis is widened by w, at most to the ends of the range of amounts.
    const Currency w = money((4 - m) / perValue);
    if (!lo.isZero())
        lo = (CurrencySum(lo) - w).value().value_or(Currency::min());
    else
        hi = (CurrencySum(hi) + w).value().value_or(Currency::max());
}

// Four round steps that hold lo..hi: a step of 1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of
// ten, never finer than `unit` (a cent on a small axis of amounts, a thousandth on a small percent
// axis, else a whole unit), the smallest that holds both ends with the bottom on a whole number of
// steps and spans at least minSpan, so that every label is a round value and 0, where the axis
// passes it, is one of them.
// Nothing for a flat range (the caller repairs it) or ends that would leave the range of amounts.
// The ends are taken as whole numbers of `unit` (they are already: the caller rounded them
// outward), so that the steps are exact in doubles.
std::optional<std::pair<Currency, Currency>> roundSteps(Currency hi, Currency lo, double unit,
                                                        Currency minSpan)
{
    const double top = std::ceil(hi.toDouble() / unit - 1e-6);
    const double bottom = std::floor(lo.toDouble() / unit + 1e-6);
    const double need = std::ceil(minSpan.toDouble() / unit - 1e-6);
    const double span = std::max(top - bottom, need);
    constexpr double Exact = 9007199254740992.0; // 2^53: past it doubles skip whole numbers
    if (!(span > 0) || std::abs(top) >= Exact || std::abs(bottom) >= Exact)
        return std::nullopt;
    static constexpr double Round[] = {1, 1.5, 2, 2.5, 3, 4, 5, 6, 8};
    double decade = std::pow(10.0, std::floor(std::log10(span / 4)));
    const double limit = Currency::max().toDouble() / unit;
    for (int tries = 0; tries < 3; ++tries, decade *= 10) {
        for (const double r : Round) {
            const double step = std::max(1.0, std::round(r * decade));
            const double low = std::floor(bottom / step) * step;
            const double high = low + 4 * step;
            if (high < top || 4 * step < need)
                continue;
            if (high > limit || -low > limit)
                return std::nullopt;
            return std::make_pair(money(high * unit), money(low * unit));
        }
    }
    return std::nullopt;
}

// v moved outward to whole cents: up for the top of an axis, down for its bottom.
Currency outwardToCents(Currency v, bool up)
{
    constexpr std::int64_t Cent = Currency::Scale / 100;
    const std::int64_t raw = v.raw();
    std::int64_t cents = raw / Cent; // towards zero
    if (raw % Cent != 0 && (raw > 0) == up) {
        // Past the last whole cent of the range of amounts the value itself is the end.
        if (cents == std::numeric_limits<std::int64_t>::max() / Cent ||
            cents == std::numeric_limits<std::int64_t>::min() / Cent)
            return v;
        cents += up ? 1 : -1;
    }
    return Currency::fromRaw(cents * Cent);
}

// Whether the axis labels its steps in fractions: a percent axis near zero; an axis of amounts
// whose four steps are under 25 units each, where whole units would round the steps and the
// amounts drawn (12.40 and 11.90 both "12"), below a trillion.
bool isSmall(Currency hi, Currency lo, bool amounts)
{
    if (amounts)
        return spanOf(hi, lo) < SmallAmountSpan &&
               std::max(std::abs(hi.toDouble()), std::abs(lo.toDouble())) < CentsLimit;
    return std::abs(hi.toDouble()) < 10 && std::abs(lo.toDouble()) < 10;
}

// The fewest decimals, up to three, that show every step of a percent axis in thousandths
// exactly: its five values and the deposit/withdrawal axis's steps of a quarter of the span.
int fewestDecimals(const std::array<double, 5> &values, double span)
{
    std::vector<double> steps(values.begin(), values.end());
    for (int i = 0; i <= 4; ++i)
        steps.push_back(span / 2 - span * i / 4);
    int decimals = 0;
    for (const double v : steps) {
        auto thousandths = std::llround(std::abs(v) * 1000);
        int need = 3;
        for (; need > decimals && thousandths % 10 == 0; --need)
            thousandths /= 10;
        decimals = std::max(decimals, need);
    }
    return decimals;
}

} // namespace

CurrencySum wideMoney(double v)
{
    return CurrencySum(Currency::fromRaw(1))
        .scaled(v * double(Currency::Scale))
        .value_or(CurrencySum());
}

double spanOf(Currency hi, Currency lo)
{
    return (CurrencySum(hi) - lo).toDouble();
}

double heightAbove(double v, Currency lo)
{
    return (wideMoney(v) - lo).toDouble();
}

std::pair<Currency, Currency> unitRange(Currency v)
{
    if (const std::optional<Currency> above = (CurrencySum(v) + Currency::fromUnits(1)).value())
        return {*above, v};
    return {v, *(CurrencySum(v) - Currency::fromUnits(1)).value()};
}

QString valueText(double value, bool small, bool amounts)
{
    return valueText(value, small, amounts, amounts ? 2 : 3);
}

QString valueText(double value, bool small, bool amounts, int decimals)
{
    if (value == 0)
        return QStringLiteral("0");
    const QString digits = small ? VNCOM::formatFixed(std::abs(value), decimals, amounts, true)
                                 : VNCOM::formatFixed(std::abs(value), 0, true, false);
    if (!small && digits.isEmpty())
        return QStringLiteral("$0");
    return (value < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

ValueScale SetValScale(Currency hi, Currency lo, bool log, bool amounts, Currency minSpan)
{
    ValueScale s;
    // An axis of amounts keeps the labels it starts with: widened to four whole steps it may
    // reach the span of whole units, and one axis in two forms would read wrong.
    const bool smallAmounts = amounts && isSmall(hi, lo, true);
    bool inThousandths = false; // some label was written in the small format
    for (int i = 0; i <= 4; ++i) {
        s.small = amounts ? smallAmounts : isSmall(hi, lo, false);
        if (i == 0) {
            double unit = 1;
            if (s.small && amounts) {
                hi = outwardToCents(hi, true);
                lo = outwardToCents(lo, false);
                unit = 0.01;
            } else if (!s.small) {
                hi = wholeOutward(hi, true);
                lo = wholeOutward(lo, false);
            } else {
                unit = 0.001;
            }
            // The logarithmic scale keeps its ends as near the data as whole units go: a
            // bottom moved to a round step could pass -100 % where the data do not.
            const auto round = log ? std::nullopt : roundSteps(hi, lo, unit, minSpan);
            if (!round && spanOf(hi, lo) < minSpan.toDouble())
                hi = (CurrencySum(lo) + minSpan).value().value_or(Currency::max());
            if (round) {
                std::tie(hi, lo) = *round;
            } else if (s.small && amounts) {
                RndValScale(std::round(spanOf(hi, lo) * 100), 100, hi, lo);
            } else if (s.small) {
                const double range = std::round(spanOf(hi, lo) * 1000) / 1000;
                RndValScale(1000 * range, 1000, hi, lo);
            } else {
                RndValScale(spanOf(hi, lo), 1, hi, lo);
            }
        }
        const double r = spanOf(hi, lo);
        const CurrencySum step = wideMoney(r * i / 4);
        s.balValue[size_t(i)] = (CurrencySum(hi) - step).toDouble();
        s.bal[size_t(i)] = valueText(s.balValue[size_t(i)], s.small, amounts);
        s.dw[size_t(i)] = valueText(r / 2 - r * i / 4, s.small, amounts);
        inThousandths = inThousandths || s.small;
    }
    // A percent axis in thousandths shows only the decimals its steps need, all five labels
    // alike: steps of whole percents read "8%, 6%, ...", not "8.000%, 6.000%, ...", and a top
    // the rounding took past 10 no longer reads "12.000%" above "8%".
    if (inThousandths && !amounts) {
        const double r = spanOf(hi, lo);
        const int decimals = fewestDecimals(s.balValue, r);
        for (int i = 0; i <= 4; ++i) {
            s.bal[size_t(i)] = valueText(s.balValue[size_t(i)], true, false, decimals);
            s.dw[size_t(i)] = valueText(r / 2 - r * i / 4, true, false, decimals);
        }
    }
    if (log) {
        if (hi.toDouble() > -100)
            hi = money(std::log(1 + hi.toDouble() / 100));
        if (lo.toDouble() <= -100) {
            Messages::show(QStringLiteral("Excessive decline; logarithmic scale not appropriate"),
                           Messages::OkOnly, Messages::NoIcon);
            OpCancelled = true;
            s.refused = true;
            s.hi = hi;
            s.lo = lo;
            return s;
        }
        lo = money(std::log(1 + lo.toDouble() / 100));
    }
    s.hi = hi;
    s.lo = lo;
    return s;
}

QString pctLabel(const QString &c)
{
    if (c == u"0")
        return QStringLiteral("  0%");
    if (c.contains(u'-'))
        return QStringLiteral("  -") + c.mid(2) + u'%';
    return QStringLiteral("  ") + c.mid(1) + u'%';
}

double GetOrdD(bool log, double bottom)
{
    if (!log)
        return 0;
    return bottom > -100 ? std::log(1 + bottom / 100) : -10;
}

QString irrText(double fraction)
{
    // The report's formatter reads and writes the engine's shared cells: lent for the call.
    const double irrTot = IrrTot;
    const bool negEnd = IrrNegEnd;
    const QString fmtOut = FmtOut;
    IrrTot = fraction;
    IrrNegEnd = false;
    VNCOM::FmtDaz();
    QString text = FmtOut.trimmed();
    IrrTot = irrTot;
    IrrNegEnd = negEnd;
    FmtOut = fmtOut;
    return text == u"N/A" ? text : text + u'%';
}

QString endReturnText(double value)
{
    return VNCOM::formatFixed(value, 2, false, false);
}

QString wholeAmountText(double value, bool cents)
{
    // An amount under one unit shows its cents: "#,0" read a Balance of 0.01 as "0".
    if (cents || (value != 0 && std::abs(value) < 1))
        return VNCOM::formatFixed(value, 2, true, true);
    // "#,0" always shows a digit; a small loss keeps its sign, as every format here does.
    const QString t = VNCOM::formatFixed(value, 0, true, false);
    if (t.isEmpty() || t == u"-" || t == u"0")
        return value < 0 ? QStringLiteral("-0") : QStringLiteral("0");
    return t;
}

std::optional<std::pair<Currency, Currency>> GetGraphRetHiLo(const GraphRequest &g, int listUpper)
{
    double hi = 0, lo = 0;
    const double limit = Currency::max().toDouble();
    for (int i = 1; i <= listUpper && i < int(g.SerPct.size()); ++i) {
        const int last = i < int(g.SerCnt.size()) ? g.SerCnt[size_t(i)] : -1;
        for (int j = 1; j <= last && j < int(g.SerPct[size_t(i)].size()); ++j) {
            const double v = g.SerPct[size_t(i)][size_t(j)];
            if (!std::isfinite(v) || std::abs(v) >= limit)
                return std::nullopt;
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
    }
    return std::make_pair(money(hi), money(lo));
}

bool excessiveRange(Currency hi, Currency lo)
{
    return spanOf(hi, lo) > MaxRange;
}

BarMarks barMarks(double net, double fee, double tax)
{
    BarMarks m;
    if (net == 0)
        return m;
    // Marks of a net withdrawal mirror those of a net deposit.
    const double s = net > 0 ? 1 : -1;
    const double n = net * s, f = fee * s, t = tax * s;
    if (f > 0)
        m.feeFrom = n;
    else if (f < 0)
        m.feeFrom = 0;
    if (t > 0)
        m.taxFrom = f > 0 ? n + f : n;
    else if (t < 0)
        m.taxFrom = f < 0 ? f : 0;
    if (m.feeFrom)
        *m.feeFrom *= s;
    if (m.taxFrom)
        *m.taxFrom *= s;
    return m;
}

double pinTextX(double v, double s, bool maximized)
{
    const double d = maximized ? 0.5 : 1;
    double x = v - 0.05 * d * s;
    if (x < 0)
        x = 0;
    if (x > s - 0.12 * d * s)
        x = s - 0.12 * d * s;
    return x;
}

double pinTextY(int n, double m)
{
    return m * (n + 0.5) / 20;
}

int TickStep(int span)
{
    if (span >= 3286)
        return 12;
    if (span >= 1096)
        return 3;
    return 1;
}

int GetScaletDt(int Dt, int Typ)
{
    const int y = DayNum::year(Dt);
    const int m = DayNum::month(Dt);
    if (m == 12)
        return DayNum::fromYmd(y + 1, 1 + Typ, 0);
    return DayNum::fromYmd(y, m + 1 + Typ, 0);
}

QString GetMonth(int Mo)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (Mo < 1 || Mo > 12)
        return QString();
    return QString::fromLatin1(names[Mo - 1]);
}

int startTick(int beg, int step)
{
    const int y = DayNum::year(beg);
    const int m = DayNum::month(beg);
    switch (step) {
    case 12:
        return Common::IsYearEnd(beg) ? beg : DayNum::fromYmd(y - 1, 12, 31);
    case 3:
        if (Common::IsQuarterEnd(beg))
            return beg;
        return DayNum::fromYmd(y, ((m - 1) / 3) * 3 + 1, 0);
    default:
        return Common::IsMonthEnd(beg) ? beg : DayNum::fromYmd(y, m, 0);
    }
}

DateAxis dateAxis(int beg, int end)
{
    DateAxis a;
    const int span = end - beg;
    a.tickStep = TickStep(span);
    a.monthStrip = span <= 1095;
    int t = startTick(beg, a.tickStep);
    int c = beg;
    double p = 0;
    auto yearLabel = [&](double s, double rightEdge) {
        a.yearSeps.push_back(s);
        a.years.push_back({0, (p + rightEdge) / 2, u' ' + QString::number(DayNum::year(t))});
        p = s;
    };
    // A span has at most a tick per month; the bound guards a range given the wrong way round.
    for (int guard = 0; t < end && guard < 100000; ++guard) {
        t = GetScaletDt(t, a.tickStep);
        const double x = t - beg;
        a.ticks.push_back(x);
        const bool yearEnd = t >= end || DayNum::month(t) == 12;
        if (a.tickStep == 12 || (a.tickStep == 3 && yearEnd)) {
            yearLabel(x, t >= end ? double(span) : x);
        } else if (a.tickStep == 1) {
            a.monthSeps.push_back(x);
            const double e = std::min(t, end) - beg;
            const double cc = c - beg;
            a.months.push_back({0, e - (e - cc) / 2, GetMonth(DayNum::month(t))});
            if (yearEnd) {
                const double xs = std::min(t, end) - beg;
                yearLabel(xs, xs);
            }
            c = t;
        }
    }
    return a;
}

std::vector<DateLabel> spacedLabels(const std::vector<DateLabel> &labels, double lead, double width,
                                    double gap)
{
    std::vector<DateLabel> kept;
    for (const DateLabel &l : labels) {
        if (!kept.empty() && l.mid - lead < kept.back().mid - lead + width + gap)
            continue;
        kept.push_back(l);
    }
    return kept;
}

std::vector<DateLabel> stripLabels(const std::vector<DateLabel> &labels, double lead, double width,
                                   double gap, double span)
{
    std::vector<DateLabel> inside = labels;
    for (DateLabel &l : inside)
        l.mid = std::max(lead, std::min(l.mid, span - width + lead));
    return spacedLabels(inside, lead, width, gap);
}

std::pair<double, double> apartTops(double a, double b, double line, double low, double high)
{
    if (std::abs(a - b) >= line)
        return {a, b};
    const double mid = (a + b) / 2;
    double upper = mid + line / 2;
    double lower = mid - line / 2;
    if (upper > high) {
        lower -= upper - high;
        upper = high;
    }
    if (lower < low) {
        upper += low - lower;
        lower = low;
    }
    return a >= b ? std::pair{upper, lower} : std::pair{lower, upper};
}

} // namespace GraphAxes
