// Number formats of report cells.
//
// Rounding works on decimal digits, half away from zero: a double contributes the digits of its
// 15-significant-digit text (so 0.12345 rounds as written), a currency amount its exact digits.
// A negative value keeps its "-" when it rounds to zero ("-.00", "-0.00"): a small loss never
// reads as no change. Zero and negative zero have no sign. Forms that blank a zero stay blank.
#include "engine/formats.h"

#include "common/state.h"

#include "engine/state.h"
#include "entry/state.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstdint>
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

// A cell text under composition; turned into a QString once.
using CellText = QVarLengthArray<QChar, 48>;

void appendLatin1(CellText &out, const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        out.append(QLatin1Char(p[i]));
}

// Appends the text of a fixed number; false (nothing appended) when blankZero blanks it.
bool appendFixed(CellText &out, const Digits &d, int decimals, bool group, bool leadingZero,
                 bool blankZero)
{
    const Fixed f = roundFixed(d, decimals);
    if (blankZero && f.isZero())
        return false;
    // The sign stands before digits: a form that writes none for the value writes no sign either.
    if (f.negative && (f.whole > 0 || leadingZero || decimals > 0))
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

QString fixedText(const Digits &d, int decimals, bool group, bool leadingZero, bool blankZero)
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

QString scientificText(const Digits &d)
{
    CellText t;
    appendScientific(t, d);
    return toQString(t);
}

// FmtOut := text right-justified in width characters, or width stars when it does not fit.
void setFmtOut(const CellText &text, int width)
{
    const qsizetype n = text.size();
    FmtOut.resize(width);
    QChar *out = FmtOut.data();
    if (n > width) {
        std::fill(out, out + width, QLatin1Char('*'));
        return;
    }
    std::fill(out, out + (width - n), QLatin1Char(' '));
    std::copy(text.constData(), text.constData() + n, out + (width - n));
}

void fmtAmtDigits(const Digits &d, double approx, int width, bool showZero)
{
    width = std::max(width, 0);
    CellText s;
    if (!showZero && approx > -0.0001 && approx < 0.0001) {
        setFmtOut(s, width);
        return;
    }
    appendFixed(s, d, 2, true, true, false);
    if (EntryCtl.origin == RequestOrigin::ReportEntry && !EntryCtl.ChkCents) {
        s.clear();
        appendFixed(s, d, 0, true, false, true);
    }
    if (s.size() > width) {
        s.clear();
        appendFixed(s, d, 2, false, false, false);
    }
    if (s.size() > width) {
        s.clear();
        appendScientific(s, d);
    }
    setFmtOut(s, width); // stars when even that is too wide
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
    const auto d = digitsOf(value);
    return d ? fixedText(*d, decimals, group, leadingZero, blankZero) : QString();
}

QString formatFixed(Currency value, int decimals, bool group, bool leadingZero, bool blankZero)
{
    return fixedText(digitsOf(value), decimals, group, leadingZero, blankZero);
}

QString formatScientific(double value)
{
    const auto d = digitsOf(value);
    return d ? scientificText(*d) : QString();
}

void FmtAmt(Currency value, int width, bool showZero)
{
    // The blank band is open at both ends: ±0.0001 itself is formatted.
    fmtAmtDigits(digitsOf(value), value.isZero() ? 0.0 : value.toDouble(), width, showZero);
}

void FmtAmt(double value, int width, bool showZero)
{
    const auto d = digitsOf(value);
    if (!d) {
        FmtOut = QString(std::max(width, 0), QLatin1Char(' '));
        return;
    }
    fmtAmtDigits(*d, value, width, showZero);
}

void FmtPct(double value, int width, int mode)
{
    width = std::max(width, 0);
    const auto d = digitsOf(value * 100);
    if (!d) {
        setFmtOut(CellText(), width);
        return;
    }
    const int decimals = mode == 1 ? 1 : 2;
    CellText s;
    appendFixed(s, *d, decimals, false, false, false);
    const int len = int(s.size());
    const int whole = len - (decimals + 1);
    auto wholeUnits = [&d](CellText &out) {
        out.clear();
        appendFixed(out, *d, 0, false, false, true);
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
                appendFixed(s, *d, k, false, false, false);
                fits = s.size() <= width;
            }
            if (!fits)
                wholeUnits(s);
        }
    }
    setFmtOut(s, width);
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

} // namespace VNCOM
