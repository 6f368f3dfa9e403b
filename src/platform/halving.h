// The halvings of a bracket of doubles, (low + high) / 2 as the processor rounds it, taken as whole
// numbers while their sides are known beforehand.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace Halving {

// A double's place among the doubles as a whole number: its bits above 0, their negation below
// (both zeros are 0), so that the order of the numbers is the order of the doubles.
inline std::int64_t placeOf(double x)
{
    const auto bits = std::bit_cast<std::int64_t>(x);
    return bits < 0 ? -(bits & INT64_MAX) : bits;
}

// Halves [low, high] while the midpoint lies at or below `above` (low moves to it) or at or above
// `below` (high moves to it), at most `most` times, while the bracket is at least `least` wide and
// its midpoint lies strictly inside it; returns the halvings taken, low and high left where they
// ended. Only a bracket within one binade of normal numbers (one sign and exponent; it stays there
// as it narrows) is halved, else none. There the doubles are evenly spaced, each its place times
// the binade's unit; low + high, in the next binade, is a multiple of two units, rounded half to
// even where the places' sum is odd, and halving it is exact: the midpoint is the places' mean
// rounded half to an even place. A step waits on a few whole-number operations, and its side is
// chosen by selecting values, not by a branch: successive sides follow the binary digits of a
// point between above and below, which no prediction knows.
inline int whileKnown(double &low, double &high, double above, double below, int most, double least)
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
