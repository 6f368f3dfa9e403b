// Fixed-point money arithmetic with overflow detection and half-to-even rounding.
#include "platform/currency.h"

#include <cmath>

namespace {

// Rounds a scaled value to a whole number, half to even. A value that is half-way only up to the
// representation error of the double (1.00015 * 10000 = 10001.4999999999) counts as half-way, so
// decimal text and stored value agree.
std::int64_t roundHalfEven(double scaled)
{
    if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 ||
        scaled < -9.2233720368547758e18)
        throw CurrencyOverflow();
    const double floorPart = std::floor(scaled);
    const double frac = scaled - floorPart;
    const double tolerance = 1e-15 * std::max(1.0, std::fabs(scaled));
    double result;
    if (std::fabs(frac - 0.5) <= tolerance)
        result = std::fmod(floorPart, 2.0) == 0.0 ? floorPart : floorPart + 1.0;
    else
        result = std::nearbyint(scaled);
    if (result >= 9.2233720368547758e18 || result < -9.2233720368547758e18)
        throw CurrencyOverflow();
    return static_cast<std::int64_t>(result);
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

Currency Currency::fromDecimalString(QStringView text, bool *ok)
{
    auto fail = [ok]() {
        if (ok)
            *ok = false;
        return Currency();
    };
    QStringView t = text.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    if (t.isEmpty())
        return fail();
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool seenDot = false;
    bool seenDigit = false;
    for (QChar ch : t) {
        if (ch == u'.') {
            if (seenDot)
                return fail();
            seenDot = true;
            continue;
        }
        if (!ch.isDigit())
            return fail();
        seenDigit = true;
        const int d = ch.digitValue();
        if (seenDot) {
            if (++fracDigits > 4)
                return fail();
            frac = frac * 10 + d;
        } else if (__builtin_mul_overflow(whole, 10, &whole) ||
                   __builtin_add_overflow(whole, d, &whole)) {
            return fail();
        }
    }
    if (!seenDigit)
        return fail();
    for (int i = fracDigits; i < 4; ++i)
        frac *= 10;
    std::int64_t raw;
    if (__builtin_mul_overflow(whole, Scale, &raw) || __builtin_add_overflow(raw, frac, &raw))
        return fail();
    if (ok)
        *ok = true;
    return fromRaw(negative ? -raw : raw);
}

QString Currency::toDecimalString() const
{
    const bool negative = m_raw < 0;
    // Work in unsigned so that the most negative value has a magnitude.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(m_raw) : static_cast<std::uint64_t>(m_raw);
    const std::uint64_t whole = magnitude / Scale;
    const std::uint64_t frac = magnitude % Scale;
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(frac, 4, 10, QLatin1Char('0'));
}

Currency Currency::operator+(Currency other) const
{
    std::int64_t r;
    if (__builtin_add_overflow(m_raw, other.m_raw, &r))
        throw CurrencyOverflow();
    return fromRaw(r);
}

Currency Currency::operator-(Currency other) const
{
    std::int64_t r;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &r))
        throw CurrencyOverflow();
    return fromRaw(r);
}

Currency Currency::operator-() const
{
    if (m_raw == INT64_MIN)
        throw CurrencyOverflow();
    return fromRaw(-m_raw);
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
