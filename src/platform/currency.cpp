// Fixed-point money arithmetic with overflow detection and half-to-even rounding.
#include "platform/currency.h"
#include "platform/currencytext.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Rounds a scaled value to a whole number, half to even; none outside the range. A value that is
// half-way only up to the representation error of the double (1.00015 * 10000 =
// 10001.4999999999) counts as half-way, so decimal text and stored value agree.
std::optional<std::int64_t> roundedInRange(double scaled)
{
    if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 ||
        scaled < -9.2233720368547758e18)
        return std::nullopt;
    const double floorPart = std::floor(scaled);
    const double frac = scaled - floorPart;
    const double tolerance = 1e-15 * std::max(1.0, std::fabs(scaled));
    double result;
    if (std::fabs(frac - 0.5) <= tolerance)
        result = std::fmod(floorPart, 2.0) == 0.0 ? floorPart : floorPart + 1.0;
    else
        result = std::nearbyint(scaled);
    if (result >= 9.2233720368547758e18 || result < -9.2233720368547758e18)
        return std::nullopt;
    return static_cast<std::int64_t>(result);
}

std::int64_t roundHalfEven(double scaled)
{
    if (const std::optional<std::int64_t> r = roundedInRange(scaled))
        return *r;
    throw CurrencyOverflow();
}

} // namespace

Currency Currency::fromUnits(std::int64_t units)
{
    std::int64_t raw;
    if (__builtin_mul_overflow(units, Scale, &raw))
        throw CurrencyOverflow();
    return fromRaw(raw);
}

Currency Currency::fromDouble(double value)
{
    return fromRaw(roundHalfEven(value * double(Scale)));
}

namespace {

// The ten-thousandths of the number `digits` x 10^`exponent` (digits '0' to '9', most
// significant first), rounded half to even; false when they leave the range.
bool scaledExactly(bool negative, std::string_view digits, long exponent, std::int64_t &raw)
{
    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);
    const long shift = exponent + 4; // ten-thousandths
    // The digits that stay whole: all of them and `shift` zeros, or all but the last -shift.
    const long whole = long(digits.size()) + shift;
    if (whole > 20) {
        raw = 0;
        return digits.empty();
    }
    std::uint64_t magnitude = 0;
    for (long i = 0; i < whole; ++i) {
        const unsigned digit = size_t(i) < digits.size() ? unsigned(digits[size_t(i)] - '0') : 0;
        if (__builtin_mul_overflow(magnitude, 10u, &magnitude) ||
            __builtin_add_overflow(magnitude, digit, &magnitude))
            return false;
    }
    if (whole < long(digits.size())) {
        // The first digit cut off decides; at exactly half the even neighbour wins.
        const size_t first = size_t(std::max(whole, 0L));
        const int cut = whole < 0 ? 0 : digits[first] - '0';
        const bool beyondHalf =
            cut > 5 || (cut == 5 && digits.find_first_not_of('0', first + 1) != digits.npos);
        if (whole >= 0 && (beyondHalf || (cut == 5 && magnitude % 2 == 1)) &&
            __builtin_add_overflow(magnitude, 1u, &magnitude))
            return false;
    }
    const std::uint64_t limit = std::uint64_t(INT64_MAX) + (negative ? 1 : 0);
    if (magnitude > limit)
        return false;
    raw = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    return true;
}

// The parts of "[sign]digits[.digits][e[sign]digits]"; false when `text` is not of that form
// (`exponentAllowed` false: no exponent, at most four decimals).
bool numberParts(QStringView text, bool exponentAllowed, bool &negative, std::string &digits,
                 long &exponent)
{
    QStringView t = text.trimmed();
    negative = false;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    digits.clear();
    exponent = 0;
    bool seenDot = false;
    qsizetype i = 0;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch == u'.' && !seenDot) {
            seenDot = true;
        } else if (ch.isDigit()) {
            digits += char('0' + ch.digitValue());
            if (seenDot)
                --exponent;
        } else {
            break;
        }
    }
    if (digits.empty() || (!exponentAllowed && exponent < -4))
        return false;
    if (i == t.size())
        return true;
    if (!exponentAllowed || (t[i] != u'e' && t[i] != u'E'))
        return false;
    QStringView power = t.mid(i + 1);
    const bool down = !power.isEmpty() && power.front() == u'-';
    if (!power.isEmpty() && (power.front() == u'-' || power.front() == u'+'))
        power = power.mid(1);
    if (power.isEmpty())
        return false;
    long value = 0;
    for (const QChar ch : power) {
        if (!ch.isDigit())
            return false;
        // Far past any currency value either way; the exact size no longer matters.
        value = std::min(value * 10 + ch.digitValue(), 1000000L);
    }
    exponent += down ? -value : value;
    return true;
}

Currency parsed(QStringView text, bool exponentAllowed, bool *ok)
{
    bool negative = false;
    std::string digits;
    long exponent = 0;
    std::int64_t raw = 0;
    const bool good = numberParts(text, exponentAllowed, negative, digits, exponent) &&
                      scaledExactly(negative, digits, exponent, raw);
    if (ok)
        *ok = good;
    return Currency::fromRaw(good ? raw : 0);
}

} // namespace

Currency Currency::fromDecimalString(QStringView text, bool *ok)
{
    return parsed(text, false, ok);
}

Currency CurrencyText::fromNumber(QStringView text, bool *ok)
{
    return parsed(text, true, ok);
}

QString Currency::toDecimalString() const
{
    return CurrencySum(*this).toDecimalString();
}

QString CurrencySum::toDecimalString() const
{
    const bool negative = m_raw < 0;
    // Work in unsigned so that the most negative value has a magnitude.
    __extension__ using Unsigned = unsigned __int128;
    Unsigned magnitude = negative ? Unsigned(0) - Unsigned(m_raw) : Unsigned(m_raw);
    const unsigned frac = unsigned(magnitude % Currency::Scale);
    magnitude /= Currency::Scale;
    std::string whole;
    do {
        whole.insert(whole.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(QString::fromLatin1(whole))
        .arg(frac, 4, 10, QLatin1Char('0'));
}

Currency Currency::operator*(std::int64_t factor) const
{
    std::int64_t r;
    if (__builtin_mul_overflow(m_raw, factor, &r))
        throw CurrencyOverflow();
    return fromRaw(r);
}

Currency Currency::operator*(double factor) const
{
    return fromRaw(roundHalfEven(double(m_raw) * factor));
}

Currency Currency::operator/(double divisor) const
{
    return fromRaw(roundHalfEven(double(m_raw) / divisor));
}

Currency Currency::roundedToCents() const
{
    // 100 ten-thousandths make a cent.
    const std::int64_t q = m_raw / 100;
    const std::int64_t r = m_raw % 100;
    std::int64_t cents = q;
    if (r > 50 || (r == 50 && (q % 2 != 0)))
        cents = q + 1;
    else if (r < -50 || (r == -50 && (q % 2 != 0)))
        cents = q - 1;
    std::int64_t raw;
    if (__builtin_mul_overflow(cents, std::int64_t(100), &raw))
        throw CurrencyOverflow();
    return fromRaw(raw);
}

std::optional<CurrencySum> CurrencySum::scaled(double factor) const
{
    const double product = double(m_raw) * factor;
    if (!std::isfinite(product))
        return std::nullopt;
    if (const std::optional<std::int64_t> r = roundedInRange(product))
        return fromRaw(*r);
    // Past 2^63 a double holds no fraction: the product is already whole. 2^126 keeps the
    // conversion inside the 128 bits.
    if (std::fabs(product) >= 8.5070591730234616e37)
        return std::nullopt;
    return fromRaw(Raw(product));
}
