// The money-weighted equation of one period in MPFR at 400 bits (over 120 decimal digits), its
// amounts read from their decimal text as whole ten-thousandths, so that they and their sums are
// exact and only the powers round: the reference the solver's printed returns are held to.
// It knows nothing of the solver: no rate, no compounding, no search of its own but bisection.
#pragma once

#include "platform/currency.h"

#include <QString>
#include <QStringList>

#include <mpfr.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace ExactRef {

// The precision of the numbers made from here on: 400 bits, unless a caller that needs fewer
// digits (a scan of many periods whose amounts have at most 19) narrows it.
inline mpfr_prec_t Bits = 400;

class Big
{
public:
    Big() { mpfr_init2(v, Bits), mpfr_set_zero(v, 1); }
    Big(long double x) { mpfr_init2(v, Bits), mpfr_set_ld(v, x, MPFR_RNDN); }
    Big(const Big &o) { mpfr_init2(v, Bits), mpfr_set(v, o.v, MPFR_RNDN); }
    Big &operator=(const Big &o)
    {
        mpfr_set(v, o.v, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(v); }
    // An amount as its whole ten-thousandths, from its decimal text or from them.
    static Big decimal(const QString &text)
    {
        return tenThousandths(Currency::fromDecimalString(text).raw());
    }
    static Big tenThousandths(long long raw)
    {
        Big b;
        mpfr_set_sj(b.v, raw, MPFR_RNDN);
        return b;
    }
    long double ld() const { return mpfr_get_ld(v, MPFR_RNDN); }
    int sign() const { return mpfr_sgn(v); }

    mpfr_t v;
};

inline Big operator+(const Big &a, const Big &b)
{
    Big r;
    mpfr_add(r.v, a.v, b.v, MPFR_RNDN);
    return r;
}
inline Big operator-(const Big &a, const Big &b)
{
    Big r;
    mpfr_sub(r.v, a.v, b.v, MPFR_RNDN);
    return r;
}
inline Big operator*(const Big &a, const Big &b)
{
    Big r;
    mpfr_mul(r.v, a.v, b.v, MPFR_RNDN);
    return r;
}
inline Big operator/(const Big &a, const Big &b)
{
    Big r;
    mpfr_div(r.v, a.v, b.v, MPFR_RNDN);
    return r;
}
inline Big exp(const Big &a)
{
    Big r;
    mpfr_exp(r.v, a.v, MPFR_RNDN);
    return r;
}
inline Big expm1(const Big &a)
{
    Big r;
    mpfr_expm1(r.v, a.v, MPFR_RNDN);
    return r;
}
inline Big log(const Big &a)
{
    Big r;
    mpfr_log(r.v, a.v, MPFR_RNDN);
    return r;
}

// beg = end·G^-1 - sum of flow·G^(-t/n), G the period's growth, written over U = log G times G so
// that no term grows towards a total loss: end - beg·G - sum of flow·G^((n - t)/n). `gain`: the
// flows of the first day are left out, as the gain side's equation leaves them.
class Equation
{
public:
    Equation(int days, const QString &beg, const QString &end, const QString &flows, bool gain)
        : m_days(days), m_gain(gain), m_beg(Big::decimal(beg)), m_end(Big::decimal(end))
    {
        for (const QString &entry : flows.split(u';', Qt::SkipEmptyParts))
            add(entry.section(u':', 0, 0).toInt(), Big::decimal(entry.section(u':', 1)));
    }
    // From ten-thousandths; flows are added with add().
    Equation(int days, long long beg, long long end, bool gain)
        : m_days(days), m_gain(gain), m_beg(Big::tenThousandths(beg)),
          m_end(Big::tenThousandths(end))
    {
    }
    void add(int day, const Big &amount)
    {
        if (day > 0 || !m_gain)
            m_terms.push_back(
                {Big((long double)(m_days - day)) / Big((long double)m_days), amount});
    }

    // The sign of the present value less the beginning value at U.
    int side(const Big &u) const
    {
        Big v = m_end - m_beg * exp(u);
        for (const Term &f : m_terms)
            v = v - f.amount * exp(u * f.w);
        return v.sign();
    }

    // The root between U = low and U = high by bisection; nothing where the equation does not
    // change side between them.
    std::optional<Big> root(Big low, Big high) const
    {
        const int lowSide = side(low);
        const int highSide = side(high);
        if (lowSide == 0)
            return low;
        if (highSide == 0)
            return high;
        if (lowSide == highSide)
            return std::nullopt;
        // A root of exactly 0 (no change), which no midpoint reaches: the equation is exact there.
        if (low.sign() < 0 && high.sign() > 0 && side(Big()) == 0)
            return Big();
        for (int k = 0; k < 420; ++k) {
            const Big mid = (low + high) * Big(0.5L);
            const int s = side(mid);
            if (s == 0)
                return mid;
            (s == lowSide ? low : high) = mid;
        }
        return (low + high) * Big(0.5L);
    }

private:
    struct Term
    {
        Big w; // (n - t) / n
        Big amount;
    };
    int m_days;
    bool m_gain;
    Big m_beg;
    Big m_end;
    std::vector<Term> m_terms;
};

// A return as its cell prints it, two decimals rounded half away from zero; a value within 1e-60
// of a half cent is that half (the bisection ends that near the root, which an exact tie is).
// `text` formats the cents as the cell does.
template <class Format> QString cellOf(const Big &fraction, Format text)
{
    Big v = fraction * Big(10000.0L);
    Big whole;
    mpfr_trunc(whole.v, v.v);
    Big rest = v - whole;
    mpfr_abs(rest.v, rest.v, MPFR_RNDN);
    const Big half(0.5L);
    const Big diff = rest - half;
    Big size = diff;
    mpfr_abs(size.v, size.v, MPFR_RNDN);
    long double cents = whole.ld();
    const bool up = size.ld() < 1e-60L || diff.sign() > 0;
    if (up)
        cents += v.sign() < 0 ? -1 : 1;
    // A loss that rounds to no cent prints as one: "-.00".
    if (cents == 0 && v.sign() < 0)
        cents = -0.0L;
    return text(cents / 10000);
}

} // namespace ExactRef
