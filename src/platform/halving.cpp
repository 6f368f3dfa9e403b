// The halvings of a bracket of doubles taken as whole numbers.
#include "platform/halving.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// A double's place among the doubles as a whole number: its bits above 0, their negation below
// (both zeros are 0), so that the order of the numbers is the order of the doubles.
std::int64_t placeOf(double x)
{
    const auto bits = std::bit_cast<std::int64_t>(x);
    return bits < 0 ? -(bits & INT64_MAX) : bits;
}

} // namespace

namespace Halving {

int whileKnown(double &low, double &high, double above, double below, int most, double least)
{
    const std::uint64_t binade = std::bit_cast<std::uint64_t>(low) >> 52;
    const int exponent = int(binade & 0x7ff);
    // The top binade's sums overflow.
    if (binade != std::bit_cast<std::uint64_t>(high) >> 52 || exponent == 0 || exponent >= 0x7fe)
        return 0;
    const double unit = std::ldexp(1.0, exponent - 1075);
    const std::int64_t a = placeOf(above);
    const std::int64_t b = placeOf(below);
    // A midpoint m lies strictly between above and below where m - a - 1 < b - a - 1 unsigned.
    const std::uint64_t between = b > a ? std::uint64_t(b) - std::uint64_t(a) - 1 : 0;
    std::int64_t l = placeOf(low);
    std::int64_t h = placeOf(high);
    int k = 0;
    for (; k < most && h - l > 1 && double(h - l) * unit >= least; ++k) {
        const std::int64_t d = h - l;
        std::int64_t m = l + (d >> 1);
        m += d & m & 1;
        if (std::uint64_t(m) - std::uint64_t(a) - 1 < between)
            break;
        const bool lowMoves = m <= a;
        l = lowMoves ? m : l;
        h = lowMoves ? h : m;
    }
    const auto valueOf = [](std::int64_t p) {
        return std::bit_cast<double>(p < 0 ? std::uint64_t(-p) | (std::uint64_t(1) << 63)
                                           : std::uint64_t(p));
    };
    low = valueOf(l);
    high = valueOf(h);
    return k;
}

} // namespace Halving
