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
#include <cstdint>

#if defined(VARNOLT_PORTABLE_WIDE) || \
    !(defined(__x86_64__) && defined(__SIZEOF_FLOAT128__)) && LDBL_MANT_DIG != 113
#include <boost/multiprecision/cpp_bin_float.hpp>
#define VARNOLT_WIDE_SOFTWARE 1
#elif defined(__x86_64__) && defined(__SIZEOF_FLOAT128__)
#include <quadmath.h>
#define VARNOLT_WIDE_FLOAT128 1
#else
#include <cmath>
#endif

namespace Solver {

// The spacing of Wide's numbers at 1: twice the unit of its rounding, the same in every form.
constexpr double WideEpsilon = 0x1p-112;

#if defined(VARNOLT_WIDE_SOFTWARE)
using Wide = boost::multiprecision::cpp_bin_float_quad;
inline Wide wideExp(const Wide &x)
{
    return boost::multiprecision::exp(x);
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
