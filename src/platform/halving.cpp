// The halvings of a bracket of doubles taken as whole numbers.
#include "platform/halving.h"

#include <algorithm>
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

double valueOf(std::int64_t place)
{
    return std::bit_cast<double>(place < 0 ? std::uint64_t(-place) | (std::uint64_t(1) << 63)
                                           : std::uint64_t(place));
}

// whileKnown's halvings of a bracket within the binade of the given exponent (one whose unit, the
// distance of its adjacent doubles, is a normal number).
int byPlaces(double &low, double &high, double above, double below, int most, double least,
             int exponent)
{
    const double unit = std::bit_cast<double>(std::uint64_t(exponent - 52) << 52);
    // The least width in places, two at least so that the midpoint lies strictly inside: high -
    // low is exact within a binade, (h - l) times the unit.
    const double leastPlaces = std::max(std::ceil(least / unit), 2.0);
    if (!(leastPlaces < 0x1p62))
        return 0;
    const auto narrowest = std::int64_t(leastPlaces);
    const std::int64_t a = placeOf(above);
    const std::int64_t b = placeOf(below);
    // A midpoint m lies strictly between above and below where m - a - 1 < b - a - 1 unsigned.
    const std::uint64_t between = b > a ? std::uint64_t(b) - std::uint64_t(a) - 1 : 0;
    std::int64_t l = placeOf(low);
    std::int64_t h = placeOf(high);
    int k = 0;
    for (; k < most && h - l >= narrowest; ++k) {
        const std::int64_t d = h - l;
        std::int64_t m = l + (d >> 1);
        m += d & m & 1;
        if (std::uint64_t(m) - std::uint64_t(a) - 1 < between)
            break;
        const bool lowMoves = m <= a;
        l = lowMoves ? m : l;
        h = lowMoves ? h : m;
    }
    low = valueOf(l);
    high = valueOf(h);
    return k;
}

} // namespace

namespace Halving {

int whileKnown(double &low, double &high, double above, double below, int most, double least)
{
    if (!std::isfinite(low) || !std::isfinite(high) || std::isnan(above) || std::isnan(below))
        return 0;
    const auto binadeOf = [](double x) { return std::bit_cast<std::uint64_t>(x) >> 52; };
    for (int k = 0; k < most; ++k) {
        // The top binade's sums overflow.
        const int exponent = int(binadeOf(low) & 0x7ff);
        if (binadeOf(low) == binadeOf(high) && exponent > 52 && exponent < 0x7fe)
            return k + byPlaces(low, high, above, below, most - k, least, exponent);
        const double mid = (low + high) / 2;
        if (mid == low || mid == high || !(high - low >= least) || (mid > above && mid < below))
            return k;
        (mid <= above ? low : high) = mid;
    }
    return most;
}

} // namespace Halving
