// Number formats of report cells.
//
// Rounding works on decimal digits, half away from zero: a double contributes the digits of its
// 15-significant-digit text (so 0.12345 rounds as written), a currency amount its exact digits.
// Those digits are made only where they can decide: a double away from a rounding tie, and any
// currency amount, round the same in plain integer arithmetic (Number). A report's common cell
// (such a number whose first form fits the width) is written from that integer straight into
// FmtOut (setPlainFmtOut); every other cell takes the general route through the digit text.
// A negative value keeps its "-" when it rounds to zero ("-.00", "-0.00"): a small loss never
// reads as no change. Zero and negative zero have no sign. Forms that blank a zero stay blank.
#include "engine/formats.h"

#include "common/state.h"

#include "engine/state.h"
#include "entry/state.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// A decimal number: value = 0.d1d2d3... × 10^(exponent + 1), that is d1 stands at 10^exponent.
struct Digits
{
    bool negative = false;
    int count = 0; // digits in d; no leading zero unless the value is 0
    char d[24];
    int exponent = 0;
};

std::optional<Digits> digitsOf(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The shortest exact route to the 15 significant digits printf's "%.14e" gives: both round
    // the exact binary value, ties to even.
    char buf[40];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    Digits d;
    d.negative = value < 0;
    const char *p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.d[d.count++] = *p;
    int exponent = 0;
    if (p < res.ptr) {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        std::from_chars(p, res.ptr, exponent);
        if (negativeExponent)
            exponent = -exponent;
    }
    d.exponent = exponent;
    return d;
}

Digits digitsOf(Currency value)
{
    Digits d;
    d.negative = value.raw() < 0;
    const std::int64_t raw = value.raw();
    // The magnitude as unsigned, so that the most negative amount has digits too.
    std::uint64_t mag = d.negative ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = char('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    for (int i = 0; i < n; ++i)
        d.d[i] = reversed[n - 1 - i];
    d.count = n;
    d.exponent = n - 1 - 4;
    return d;
}

using DigitText = QVarLengthArray<char, 64>;

// A value rounded to `decimals` places: the whole part without leading zeros (none for 0), then
// exactly `decimals` digits. A negative value stays negative when its digits round to zeros.
struct Fixed
{
    bool negative = false;
    DigitText digits;
    int whole = 0;
    bool isZero() const
    {
        for (char c : digits)
            if (c != '0')
                return false;
        return true;
    }
};

Fixed roundFixed(const Digits &in, int decimals)
{
    decimals = std::max(decimals, 0);
    DigitText digits;
    int exponent = in.exponent;
    const int keep = exponent + 1 + decimals; // digits before the rounding position
    if (keep >= 0) {
        digits.append(in.d, std::min(keep, in.count));
        if (keep < in.count && in.d[keep] >= '5') {
            int i = keep - 1;
            for (; i >= 0 && digits[i] == '9'; --i)
                digits[i] = '0';
            if (i >= 0)
                ++digits[i];
            else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    // The digits now end at the last decimal; the first stands at 10^exponent.
    const int wholeCount = exponent + 1;
    while (digits.size() < wholeCount + decimals)
        digits.append('0');
    Fixed f;
    f.negative = in.negative;
    if (wholeCount > 0) {
        int first = 0;
        while (first < wholeCount && digits[first] == '0')
            ++first;
        f.digits.append(digits.constData() + first, wholeCount + decimals - first);
        f.whole = wholeCount - first;
    } else {
        // Zeros between the separator and the digits; only the last `decimals` places count.
        const int zeros = -wholeCount;
        for (int i = 0; i < decimals; ++i) {
            const int k = zeros + int(digits.size()) - decimals + i; // place in zeros + digits
            f.digits.append(k < zeros ? '0' : digits[k - zeros]);
        }
    }
    return f;
}

// A finite value to format: a double or an exact currency amount. Rounded to a number of
// decimals it takes the plain route where that gives the digits the 15-significant-digit text
// would (a double away from a rounding tie, a currency amount to at most four decimals), and the
// digits of that text otherwise, made on first need.
class Number
{
public:
    explicit Number(double value) : m_double(value), m_isDouble(true), m_negative(value < 0) {}
    explicit Number(Currency value) : m_currency(value), m_negative(value.raw() < 0) {}

    bool negative() const { return m_negative; }

    Fixed fixed(int decimals) const
    {
        Fixed f;
        if (plainFixed(std::max(decimals, 0), f))
            return f;
        return roundFixed(digits(), decimals);
    }

    // The magnitude rounded to `decimals` (0 - 6) places, in units of the last place, where plain
    // integer arithmetic gives the digits of the 15-significant-digit text; nothing otherwise.
    std::optional<std::uint64_t> plainUnits(int decimals) const;

    const Digits &digits() const
    {
        if (!m_digits)
            m_digits = m_isDouble ? digitsOf(m_double).value_or(Digits()) : digitsOf(m_currency);
        return *m_digits;
    }

private:
    bool plainFixed(int decimals, Fixed &f) const;

    double m_double = 0;
    Currency m_currency;
    bool m_isDouble = false;
    bool m_negative = false;
    mutable std::optional<Digits> m_digits;
};

inline std::optional<std::uint64_t> Number::plainUnits(int decimals) const
{
    static constexpr double Scale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    static constexpr std::uint64_t Unit[] = {10000, 1000, 100, 10, 1};
    if (m_isDouble) {
        if (decimals > 6)
            return std::nullopt;
        const double y = std::fabs(m_double) * Scale[decimals];
        if (!(y < 1e14)) // beyond 14 digits (or not a number): only the text's digits decide
            return std::nullopt;
        const auto whole = std::uint64_t(y); // y is not negative: the floor
        const double fraction = y - double(whole);
        // The 15-significant-digit text lies within 5e-15 of the value (relative to it) and the
        // product within 2e-16: only a value this close to a half may round otherwise by it.
        if (std::fabs(fraction - 0.5) <= y * 1e-13)
            return std::nullopt;
        return whole + (fraction > 0.5 ? 1 : 0);
    }
    if (decimals > 4)
        return std::nullopt;
    const std::int64_t raw = m_currency.raw();
    const std::uint64_t mag = raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    const std::uint64_t unit = Unit[decimals];
    return mag / unit + (unit > 1 && mag % unit >= unit / 2 ? 1 : 0);
}

bool Number::plainFixed(int decimals, Fixed &f) const
{
    const std::optional<std::uint64_t> rounded = plainUnits(decimals);
    if (!rounded)
        return false;
    const std::uint64_t units = *rounded;
    f.negative = m_negative;
    f.digits.clear();
    if (units == 0) {
        f.whole = 0;
        f.digits.insert(f.digits.cend(), decimals, '0');
        return true;
    }
    char text[24];
    const int n = int(std::to_chars(text, text + sizeof text, units).ptr - text);
    if (n > decimals) {
        f.whole = n - decimals;
    } else {
        f.whole = 0;
        f.digits.insert(f.digits.cend(), decimals - n, '0');
    }
    f.digits.append(text, n);
    return true;
}

// A cell text under composition; turned into a QString once.
using CellText = QVarLengthArray<QChar, 48>;

void appendLatin1(CellText &out, const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        out.append(QLatin1Char(p[i]));
}

// The sign stands before digits: a form that writes none for the value writes no sign either.
bool showsSign(bool negative, bool hasWhole, int decimals, bool leadingZero)
{
    return negative && (hasWhole || leadingZero || decimals > 0);
}

// Appends the text of a fixed number; false (nothing appended) when blankZero blanks it.
bool appendFixed(CellText &out, const Number &d, int decimals, bool group, bool leadingZero,
                 bool blankZero)
{
    const Fixed f = d.fixed(decimals);
    if (blankZero && f.isZero())
        return false;
    if (showsSign(f.negative, f.whole > 0, decimals, leadingZero))
        out.append(u'-');
    if (f.whole > 0) {
        const bool separate = group && !ThouSep.isNull();
        for (int i = 0; i < f.whole; ++i) {
            if (separate && i > 0 && (f.whole - i) % 3 == 0)
                out.append(ThouSep);
            out.append(QLatin1Char(f.digits[i]));
        }
    } else if (leadingZero) {
        out.append(u'0');
    }
    if (decimals > 0) {
        out.append(DecSep);
        appendLatin1(out, f.digits.constData() + f.whole, f.digits.size() - f.whole);
    }
    return true;
}

QString toQString(const CellText &t)
{
    return QString(t.constData(), t.size());
}

QString fixedText(const Number &d, int decimals, bool group, bool leadingZero, bool blankZero)
{
    CellText t;
    appendFixed(t, d, decimals, group, leadingZero, blankZero);
    return toQString(t);
}

void appendScientific(CellText &out, const Digits &in)
{
    int nonZero = 0;
    while (nonZero < in.count && in.d[nonZero] == '0')
        ++nonZero;
    if (nonZero == in.count) {
        out.append(u'0');
        out.append(DecSep);
        appendLatin1(out, "00E+00", 6);
        return;
    }
    // Three significant digits: round at two decimals of the mantissa.
    Digits mantissa;
    mantissa.negative = in.negative;
    mantissa.count = in.count - nonZero;
    std::copy(in.d + nonZero, in.d + in.count, mantissa.d);
    mantissa.exponent = 0;
    const int exponent = in.exponent - nonZero;
    Fixed m = roundFixed(mantissa, 2);
    int e = exponent;
    if (m.whole > 1) { // 9.995 became 10.00
        m.digits.clear();
        m.digits.append("100", 3);
        m.whole = 1;
        ++e;
    }
    if (in.negative)
        out.append(u'-');
    appendLatin1(out, m.digits.constData(), m.whole);
    out.append(DecSep);
    appendLatin1(out, m.digits.constData() + m.whole, m.digits.size() - m.whole);
    out.append(u'E');
    out.append(e < 0 ? u'-' : u'+');
    char exp[8];
    const auto res = std::to_chars(exp, exp + sizeof exp, std::abs(e));
    if (res.ptr - exp < 2)
        out.append(u'0');
    appendLatin1(out, exp, res.ptr - exp);
}

QString scientificText(const Number &d)
{
    CellText t;
    appendScientific(t, d.digits());
    return toQString(t);
}

// FmtOut's characters at `width`, to be written. FmtOut keeps its buffer from cell to cell; only
// a new width resizes it.
QChar *fmtOutOfWidth(int width)
{
    if (FmtOut.size() != width)
        FmtOut.resize(width);
    return FmtOut.data();
}

// FmtOut := text right-justified in width characters, or width stars when it does not fit.
void setFmtOut(QStringView text, int width)
{
    const qsizetype n = text.size();
    QChar *out = fmtOutOfWidth(width);
    if (n > width) {
        std::fill(out, out + width, QLatin1Char('*'));
        return;
    }
    std::fill(out, out + (width - n), QLatin1Char(' '));
    std::copy(text.begin(), text.end(), out + (width - n));
}

void setFmtOut(const CellText &text, int width)
{
    setFmtOut(QStringView(text.constData(), text.size()), width);
}

// The characters of 00 to 99, two digits at a time.
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = char('0' + i / 10);
        pairs[2 * i + 1] = char('0' + i % 10);
    }
    return pairs;
}();

// Writes the last `count` digits of units right to left before p (zeros where it has fewer),
// drops them from units and returns the first character written.
QChar *putDigits(QChar *p, std::uint64_t &units, int count)
{
    for (; count >= 2; count -= 2, units /= 100) {
        const char *pair = DigitPairs.data() + 2 * (units % 100);
        *--p = QLatin1Char(pair[1]);
        *--p = QLatin1Char(pair[0]);
    }
    if (count == 1) {
        *--p = QLatin1Char(char('0' + units % 10));
        units /= 10;
    }
    return p;
}

// The common cell at a fraction of appendFixed's cost: where the number rounds in plain integer
// arithmetic, its text (the same forms and sign as appendFixed) is composed right to left from
// the rounded count of the last decimal place, in a buffer that is blank before it, and copied
// into FmtOut at once. False, FmtOut untouched, when the number needs its digit text or the text
// is longer than `room` (at most `width`): the general route decides those. Inlined into each
// call with constant forms, it keeps no branches for the forms that call does not write.
Q_ALWAYS_INLINE bool setPlainFmtOut(const Number &d, int decimals, bool group, bool leadingZero,
                                    bool blankZero, int width, int room)
{
    const std::optional<std::uint64_t> rounded = d.plainUnits(decimals);
    if (!rounded)
        return false;
    std::uint64_t units = *rounded;
    // Room for any 64-bit count: 20 digits, 6 separators, the decimal separator and the sign.
    constexpr int Room = 32;
    std::array<QChar, Room> cell;
    cell.fill(QLatin1Char(' '));
    QChar *const end = cell.data() + Room;
    QChar *p = end;
    if (!blankZero || units != 0) {
        p = putDigits(p, units, decimals);
        if (decimals > 0)
            *--p = DecSep;
        const bool hasWhole = units != 0;
        if (!hasWhole && leadingZero)
            *--p = u'0';
        const QChar separator = group ? ThouSep : QChar(0); // QChar(0): none
        while (units >= 1000) {                             // groups of three from the right
            p = putDigits(p, units, 3);
            if (!separator.isNull())
                *--p = separator;
        }
        p = putDigits(p, units, units >= 100 ? 3 : units >= 10 ? 2 : units != 0 ? 1 : 0);
        if (showsSign(d.negative(), hasWhole, decimals, leadingZero))
            *--p = u'-';
    }
    if (end - p > room)
        return false;
    QChar *const out = fmtOutOfWidth(width);
    const int blanks = std::max(width - Room, 0); // beyond the buffer
    std::fill_n(out, blanks, QLatin1Char(' '));
    std::copy(end - (width - blanks), end, out + blanks);
    return true;
}

// The amount's one form (two decimals grouped, or whole units) with at least one blank before
// it: right-justified in the cell where that fits, else the blank and the text, wider than the
// cell. A large amount stays readable and apart from the text before it; it is never shortened
// to fit. Out of line, like fmtPctGeneral: the common cell then runs without this route's stack
// frame.
Q_NEVER_INLINE void fmtAmtGeneral(const Number &d, bool wholeUnits, int width)
{
    CellText s;
    if (wholeUnits)
        appendFixed(s, d, 0, true, false, true);
    else
        appendFixed(s, d, 2, true, true, false);
    if (s.isEmpty() || s.size() < width) {
        setFmtOut(s, width);
        return;
    }
    s.insert(s.cbegin(), QLatin1Char(' '));
    FmtOut = toQString(s);
}

void fmtAmtDigits(const Number &d, double approx, int width, bool showZero)
{
    width = std::max(width, 0);
    if (!showZero && approx > -0.0001 && approx < 0.0001) {
        setFmtOut(QStringView(), width);
        return;
    }
    // Whole units, grouped and blank for zero, when the report entry asked without cents.
    const bool wholeUnits = EntryCtl.origin == RequestOrigin::ReportEntry && !EntryCtl.ChkCents;
    const bool written = wholeUnits ? setPlainFmtOut(d, 0, true, false, true, width, width - 1)
                                    : setPlainFmtOut(d, 2, true, true, false, width, width - 1);
    if (!written)
        fmtAmtGeneral(d, wholeUnits, width);
}

// The percentage forms: `decimals` places, whole units where the whole part fills the width or
// falls one short of it, fewer decimals to fit, stars.
Q_NEVER_INLINE void fmtPctGeneral(const Number &d, int decimals, int width)
{
    CellText s;
    appendFixed(s, d, decimals, false, false, false);
    const int len = int(s.size());
    const int whole = len - (decimals + 1);
    auto wholeUnits = [&d](CellText &out) {
        out.clear();
        appendFixed(out, d, 0, false, false, true);
    };
    if (whole == width || whole + 1 == width) {
        wholeUnits(s);
    } else {
        const int p = int(std::find(s.cbegin(), s.cend(), DecSep) - s.cbegin()) + 1;
        if (p - 1 > width) {
            s.clear();
            s.insert(s.cend(), width + 1, QLatin1Char('*')); // too wide: stars
        } else if (len > width) {
            // Fewer decimals to fit; rounding may carry into a new digit, so shorten again.
            bool fits = false;
            for (int k = width - p; k >= 1 && !fits; --k) {
                s.clear();
                appendFixed(s, d, k, false, false, false);
                fits = s.size() <= width;
            }
            if (!fits)
                wholeUnits(s);
        }
    }
    setFmtOut(s, width);
}

} // namespace

namespace VNCOM {

QString decimalSeparator()
{
    return QString(DecSep);
}

QString thousandsSeparator()
{
    return ThouSep.isNull() ? QString() : QString(ThouSep);
}

QString formatFixed(double value, int decimals, bool group, bool leadingZero, bool blankZero)
{
    return std::isfinite(value) ? fixedText(Number(value), decimals, group, leadingZero, blankZero)
                                : QString();
}

QString formatFixed(Currency value, int decimals, bool group, bool leadingZero, bool blankZero)
{
    return fixedText(Number(value), decimals, group, leadingZero, blankZero);
}

QString formatScientific(double value)
{
    return std::isfinite(value) ? scientificText(Number(value)) : QString();
}

void FmtAmt(Currency value, int width, bool showZero)
{
    // The blank band is open at both ends: ±0.0001 itself is formatted.
    fmtAmtDigits(Number(value), value.isZero() ? 0.0 : value.toDouble(), width, showZero);
}

void FmtAmt(double value, int width, bool showZero)
{
    if (!std::isfinite(value)) {
        FmtOut = QString(std::max(width, 0), QLatin1Char(' '));
        return;
    }
    fmtAmtDigits(Number(value), value, width, showZero);
}

void FmtAmt(std::optional<Currency> value, int width, bool showZero)
{
    if (value)
        FmtAmt(*value, width, showZero);
    else
        FmtOut = QStringLiteral("N/A").rightJustified(width);
}

void FmtPct(double value, int width, int mode)
{
    width = std::max(width, 0);
    if (!std::isfinite(value * 100)) {
        setFmtOut(QStringView(), width);
        return;
    }
    const Number d(value * 100);
    const int decimals = mode == 1 ? 1 : 2;
    // A text that fits is the cell: whole units replace it only where its whole part fills the
    // width or falls one short, and the separator and a decimal follow the whole part.
    if (!setPlainFmtOut(d, decimals, false, false, false, width, width))
        fmtPctGeneral(d, decimals, width);
    // A form that fills its cell gets the blank before it that every cell keeps, one character
    // past the width: the cell widens for it (VNCOM::putCell), as an amount's does, so that it
    // never runs into the value on its left ("101614.2102097.8").
    if (width > 0 && FmtOut.front() != u' ')
        FmtOut.prepend(u' ');
}

void FmtDaz()
{
    if (IrrNegEnd || std::isnan(IrrTot)) {
        FmtOut = QStringLiteral("     N/A");
        return;
    }
    FmtPct(IrrTot, 8, IrrTot <= 99 ? 3 : 1);
    if (IrrTot > 99999.99)
        FmtOut = QStringLiteral(" >99,999");
    if (IrrTot < -1)
        FmtOut = QStringLiteral(" <-99.99");
}

// The cells print a return's percentage to two decimals, half away from zero, from its text of 15
// significant digits (FmtPct above): 100 times a fraction under 4.9999999999999955e-5 writes
// 4.99999999999999e-3 at most and prints no digit, ".00" or "-.00" by its sign alone; from that
// double on it writes 5.00000000000000e-3 and prints ".01" or "-.01". Under that edge a sign
// other than the root's side is the doubles' rounding: on amounts of 1e12 a cent's difference puts
// the root 1e-17 of the capital from 0, where 1 + d·c or the growth's power rounds to 1 and the
// doubles keep no sign of their own. From the edge on the digits are the root the search found
// (an equation of several roots may have it on the other side of 0) and stand.
double signedBySide(double v, int side)
{
    constexpr double PrintsNoDigit = 4.9999999999999955e-5;
    if (!(std::fabs(v) < PrintsNoDigit))
        return v;
    // A root of exactly 0 (no change): whatever sign the doubles' rounding left, none.
    if (side == 0)
        return 0.0;
    if (side > 0)
        return v < 0 ? v : -std::numeric_limits<double>::denorm_min();
    return v < 0 ? 0.0 : v;
}

} // namespace VNCOM
