// Number formats of report cells.
//
// Rounding works on decimal digits, half away from zero: a double contributes the digits of its
// 15-significant-digit text (so 0.12345 rounds as written), a currency amount its exact digits.
#include "engine/formats.h"

#include "common/state.h"

#include "engine/state.h"
#include "entry/state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// A decimal number: value = 0.d1d2d3... × 10^(exponent + 1), that is d1 stands at 10^exponent.
struct Digits
{
    bool negative = false;
    std::string digits; // no leading zero unless the value is 0
    int exponent = 0;
};

std::optional<Digits> digitsOf(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    Digits d;
    d.negative = value < 0;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits += *p;
    d.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    return d;
}

Digits digitsOf(Currency value)
{
    Digits d;
    d.negative = value.raw() < 0;
    std::int64_t raw = value.raw();
    // The magnitude as unsigned, so that the most negative amount has digits too.
    std::uint64_t mag = d.negative ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    d.digits = std::to_string(mag);
    d.exponent = int(d.digits.size()) - 1 - 4;
    return d;
}

// Rounds to `decimals` places; returns the whole part ("" for 0) and exactly `decimals` digits.
struct Fixed
{
    bool negative = false;
    std::string whole;
    std::string fraction;
    bool isZero() const
    {
        return whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    }
};

Fixed roundFixed(const Digits &in, int decimals)
{
    std::string digits = in.digits;
    int exponent = in.exponent;
    const int keep = exponent + 1 + decimals; // digits before the rounding position
    if (keep < 0) {
        digits.clear();
    } else if (keep < int(digits.size())) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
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
    } else {
        digits.append(keep - digits.size(), '0');
    }
    // digits now end at the last decimal; the first stands at 10^exponent.
    const int wholeCount = exponent + 1;
    Fixed f;
    f.negative = in.negative;
    std::string all = digits;
    const int total = wholeCount + decimals;
    if (int(all.size()) < total)
        all.append(total - all.size(), '0');
    if (wholeCount > 0) {
        f.whole = all.substr(0, wholeCount);
        f.fraction = all.substr(wholeCount);
    } else {
        f.fraction = std::string(-wholeCount, '0') + all;
        f.fraction = f.fraction.substr(f.fraction.size() - decimals);
    }
    const auto firstNonZero = f.whole.find_first_not_of('0');
    f.whole = firstNonZero == std::string::npos ? std::string() : f.whole.substr(firstNonZero);
    if (f.fraction.size() > std::size_t(decimals))
        f.fraction.resize(decimals);
    if (f.isZero())
        f.negative = false;
    return f;
}

QString grouped(const std::string &whole)
{
    QString out;
    const QString sep = VNCOM::thousandsSeparator();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += sep;
        out += QChar(whole[i]);
    }
    return out;
}

QString fixedText(const Digits &d, int decimals, bool group, bool leadingZero, bool blankZero)
{
    const Fixed f = roundFixed(d, decimals);
    if (blankZero && f.isZero())
        return {};
    QString s = f.negative ? QStringLiteral("-") : QString();
    if (!f.whole.empty())
        s += group ? grouped(f.whole) : QString::fromStdString(f.whole);
    else if (leadingZero)
        s += QLatin1Char('0');
    if (decimals > 0)
        s += VNCOM::decimalSeparator() + QString::fromStdString(f.fraction);
    return s;
}

QString scientificText(const Digits &d)
{
    Digits in = d;
    const auto nonZero = in.digits.find_first_not_of('0');
    if (nonZero == std::string::npos)
        return QStringLiteral("0") + VNCOM::decimalSeparator() + QStringLiteral("00E+00");
    // Three significant digits: round at two decimals of the mantissa.
    Digits mantissa{in.negative, in.digits.substr(nonZero), 0};
    const int exponent = in.exponent - int(nonZero);
    Fixed m = roundFixed(mantissa, 2);
    int e = exponent;
    if (m.whole.size() > 1) { // 9.995 became 10.00
        m.whole = "1";
        m.fraction = "00";
        ++e;
    }
    QString s = in.negative ? QStringLiteral("-") : QString();
    s += QString::fromStdString(m.whole) + VNCOM::decimalSeparator()
         + QString::fromStdString(m.fraction) + QLatin1Char('E') + (e < 0 ? u'-' : u'+')
         + QStringLiteral("%1").arg(std::abs(e), 2, 10, QLatin1Char('0'));
    return s;
}

QString rightJustified(const QString &s, int width)
{
    return s.size() >= width ? s : QString(width - s.size(), QLatin1Char(' ')) + s;
}

void fmtAmtDigits(const Digits &d, double approx, int width, bool showZero)
{
    width = std::max(width, 0);
    if (!showZero && approx > -0.0001 && approx < 0.0001) {
        FmtOut = QString(width, QLatin1Char(' '));
        return;
    }
    QString s = fixedText(d, 2, true, true, false);
    if (EntryCtl.origin == RequestOrigin::ReportEntry && !EntryCtl.ChkCents)
        s = fixedText(d, 0, true, false, true);
    if (s.size() > width)
        s = fixedText(d, 2, false, false, false);
    if (s.size() > width)
        s = scientificText(d);
    if (s.size() > width)
        s = QString(width, QLatin1Char('*'));
    FmtOut = rightJustified(s, width);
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
    FmtOut = QString(width, QLatin1Char(' '));
    const auto d = digitsOf(value * 100);
    if (!d)
        return;
    const int decimals = mode == 1 ? 1 : 2;
    const QString s = fixedText(*d, decimals, false, false, false);
    const int len = int(s.size());
    const int whole = len - (decimals + 1);
    const QString wholeUnits = fixedText(*d, 0, false, false, true);
    QString out;
    if (whole == width || whole + 1 == width) {
        out = wholeUnits;
    } else {
        const int p = int(s.indexOf(decimalSeparator())) + 1;
        if (p - 1 > width) {
            out = QString(width, QLatin1Char('*'));
        } else if (len > width) {
            // Fewer decimals to fit; rounding may carry into a new digit, so shorten again.
            for (int k = width - p; k >= 1 && (out.isEmpty() || out.size() > width); --k)
                out = fixedText(*d, k, false, false, false);
            if (out.isEmpty() || out.size() > width)
                out = wholeUnits;
        } else {
            out = s;
        }
    }
    FmtOut = out.size() > width ? QString(width, QLatin1Char('*')) : rightJustified(out, width);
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
