// Fixed-point money: a signed 64-bit count of ten-thousandths with exact arithmetic.
#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// Thrown when a money value would leave the range of 64 bits; never wraps silently.
class CurrencyOverflow : public std::overflow_error
{
public:
    CurrencyOverflow() : std::overflow_error("currency value out of range") {}
};

class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    // Whole units (for example 100 for 100.0000).
    static Currency fromUnits(std::int64_t units);
    // Rounds half to even at the fourth decimal; NaN, infinity and values outside the range throw.
    static Currency fromDouble(double value);
    // Exact parse of "-1234.5678" style text (a dot, at most four decimals, no grouping).
    static Currency fromDecimalString(QStringView text, bool *ok = nullptr);

    static constexpr Currency max() { return fromRaw(INT64_MAX); }
    static constexpr Currency min() { return fromRaw(INT64_MIN); }

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    // "-1234.5678": always a dot and four decimals.
    QString toDecimalString() const;

    constexpr bool isZero() const { return m_raw == 0; }
    // The amount with its sign turned; none for the smallest amount, which has no positive
    // counterpart in the range.
    constexpr std::optional<Currency> negated() const
    {
        return m_raw == INT64_MIN ? std::nullopt : std::optional(fromRaw(-m_raw));
    }

    Currency operator+(Currency other) const = delete;
    Currency operator-(Currency other) const = delete;
    Currency operator-() const = delete;
    Currency &operator+=(Currency other) = delete;
    Currency &operator-=(Currency other) = delete;

    // Exact scaling by an integer.
    Currency operator*(std::int64_t factor) const;
    // Scaling by a rate or weight; the result rounds half to even at the fourth decimal.
    Currency operator*(double factor) const;
    Currency operator/(double divisor) const;

    // Nearest whole cent, half to even.
    Currency roundedToCents() const;

    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_raw = 0;
};

// A sum of amounts: a signed 128-bit count of ten-thousandths. Adding 2^63 amounts of the widest
// currency value still fits, so no number of rows a database can hold overflows it. Totals are
// taken in it and checked against the currency range once, where the value becomes a printed
// cell, a stored field or an input of the solver (`value()`): out of range it is a failed value
// there, never a wrong number and never an exception.
class CurrencySum
{
public:
    __extension__ using Raw = __int128;

    constexpr CurrencySum() = default;
    // Implicit: an amount is a sum of one.
    constexpr CurrencySum(Currency amount) : m_raw(amount.raw()) {}

    static constexpr CurrencySum fromRaw(Raw tenThousandths)
    {
        CurrencySum s;
        s.m_raw = tenThousandths;
        return s;
    }
    constexpr Raw raw() const { return m_raw; }

    constexpr bool inRange() const { return m_raw >= INT64_MIN && m_raw <= INT64_MAX; }
    // The sum as an amount, none when it is outside the currency range.
    constexpr std::optional<Currency> value() const
    {
        return inRange() ? std::optional(Currency::fromRaw(std::int64_t(m_raw))) : std::nullopt;
    }
    // Exact to the double's precision; for a sum in range the same as Currency::toDouble.
    double toDouble() const { return double(m_raw) / double(Currency::Scale); }
    constexpr bool isZero() const { return m_raw == 0; }
    // "-1234.5678": always a dot and four decimals, the exact value however large.
    QString toDecimalString() const;

    constexpr CurrencySum &operator+=(CurrencySum other)
    {
        m_raw += other.m_raw;
        return *this;
    }
    constexpr CurrencySum &operator-=(CurrencySum other)
    {
        m_raw -= other.m_raw;
        return *this;
    }
    friend constexpr CurrencySum operator+(CurrencySum a, CurrencySum b) { return a += b; }
    friend constexpr CurrencySum operator-(CurrencySum a, CurrencySum b) { return a -= b; }
    constexpr CurrencySum operator-() const { return fromRaw(-m_raw); }

    // The sum scaled by a rate or weight, rounded half to even at the fourth decimal as
    // Currency's scaling rounds; none when the factor or the product is not finite.
    std::optional<CurrencySum> scaled(double factor) const;

    friend constexpr bool operator==(CurrencySum a, CurrencySum b) { return a.m_raw == b.m_raw; }
    friend constexpr auto operator<=>(CurrencySum a, CurrencySum b) { return a.m_raw <=> b.m_raw; }

private:
    Raw m_raw = 0;
};
