// The solver's wide number type: a binary floating point of 113 significant bits on every
// architecture, for the equations whose terms cancel past what a double holds.
//
// - x86-64: GCC's __float128 with libquadmath's functions;
// - architectures whose long double has 113 bits (aarch64, riscv64, s390x): long double;
// - elsewhere, or with the build option VARNOLT_PORTABLE_WIDE: Boost's software quad
//   (cpp_bin_float_quad, header only), the same 113 bits and exponent range.
// Every one rounds its arithmetic to nearest, so a sum of exact amounts decides its sign alike.
#pragma once

#include "platform/currency.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#if defined(VARNOLT_PORTABLE_WIDE) || \
    !(defined(__x86_64__) && defined(__SIZEOF_FLOAT128__)) && LDBL_MANT_DIG != 113
#include <array>
#include <boost/multiprecision/cpp_bin_float.hpp>
#define VARNOLT_WIDE_SOFTWARE 1
#elif defined(__x86_64__) && defined(__SIZEOF_FLOAT128__)
#include <quadmath.h>
#define VARNOLT_WIDE_FLOAT128 1
#endif

namespace Solver {

// The spacing of Wide's numbers at 1: twice the unit of its rounding, the same in every form.
constexpr double WideEpsilon = 0x1p-112;

#if defined(VARNOLT_WIDE_SOFTWARE)
using Wide = boost::multiprecision::cpp_bin_float_quad;
// e^x as 2^k·e^r, |r| <= ln 2 / 2, e^r by its Taylor polynomial of degree 24 in Horner's form
// (Boost's exp divides, at twice the cost). With u the unit of rounding: ln 2 in three doubles
// (within 2^-164) makes k·ln2a, k·ln2b and, by Sterbenz, x - k·ln2a exact for |k| < 2^15, so r
// lies within 2u·|r| + 2^-90·u of x - k·ln 2. Horner's steps round a product and a sum each, at
// most u of p_k <= e^|r|/k!, carried to the result by r^k: 2u·e^(2|r|); the coefficients (k
// divisions) u·|r|·e^|r|; the terms left out 2^-121. Relative to e^r >= e^-|r|: within 7u (16
// allowed).
inline Wide wideExp(const Wide &x)
{
    constexpr int Degree = 24;
    static const auto c = [] {
        std::array<Wide, Degree + 1> t{1};
        for (int j = 1; j <= Degree; ++j)
            t[j] = t[j - 1] / j;
        return t;
    }();
    if (!(boost::multiprecision::abs(x) < 11000)) // near the exponents' range, or not a number
        return boost::multiprecision::exp(x);
    const Wide k = std::nearbyint(static_cast<double>(x) / 0x1.62e42fefa39efp-1);
    const Wide r =
        ((x - k * 0x1.62e42fefa39efp-1) - k * 0x1.abc9e3b39803fp-56) - k * 0x1.7b57a079a1934p-111;
    Wide p = c[Degree];
    for (int j = Degree - 1; j >= 0; --j)
        p = p * r + c[j];
    return boost::multiprecision::ldexp(p, k.convert_to<int>());
}
#elif defined(VARNOLT_WIDE_FLOAT128)
__extension__ using Wide = __float128;
inline Wide wideExp(Wide x)
{
    return expq(x);
}
#else
using Wide = long double;
inline Wide wideExp(Wide x)
{
    return std::exp(x);
}
#endif

// A sum of amounts as its ten-thousandths in Wide: exact below 2^113, which every sum of the
// amounts a period holds stays far under.
inline Wide wideRaw(CurrencySum v)
{
    const bool negative = v.raw() < 0;
    const auto size = negative ? -v.raw() : v.raw();
    const Wide high = Wide(std::uint64_t(size >> 64)) * Wide(18446744073709551616.0);
    const Wide w = high + Wide(std::uint64_t(size));
    return negative ? Wide(-w) : w;
}

inline double toDouble(const Wide &v)
{
    return static_cast<double>(v);
}

} // namespace Solver
