// The halvings of a bracket of doubles, (low + high) / 2 as the processor rounds it, taken as whole
// numbers while their sides are known beforehand.
#pragma once

namespace Halving {

// Halves [low, high] while the midpoint lies at or below `above` (low moves to it) or at or above
// `below` (high moves to it), at most `most` times, while the bracket is at least `least` wide and
// its midpoint lies strictly inside it, exactly as the doubles' (low + high) / 2 does; returns the
// halvings taken, low and high left where they ended. Once the bracket lies within one binade (one
// sign and exponent, not the smallest numbers; it stays there as it narrows) the doubles are evenly
// spaced, each its place times the binade's unit; low + high, in the next binade, is a multiple of
// two units, rounded half to even where the places' sum is odd, and halving it is exact: the
// midpoint is the places' mean rounded half to an even place. There a step waits on a few
// whole-number operations, and its side is chosen by selecting values, not by a branch:
// successive sides follow the binary digits of a point between above and below, which no
// prediction knows.
// Precondition: low and high finite, above and below not NaN (either may be infinite). Outside it
// (where the doubles' halvings and the places' would part) no halving is taken: 0, low and high
// left as they are, for the caller to halve as it would without this.
int whileKnown(double &low, double &high, double above, double below, int most, double least);

} // namespace Halving
