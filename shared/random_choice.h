// A random choice of 1..n from a draw r in [0, 1): the hidden pattern, the clue slots and the
// tune's draws all take it.
#pragma once

#include <cmath>

namespace pwisp {

// floor(r * n + 1) in single precision, as every choice of the game is made. For the largest r
// below 1 the sum can round up to n + 1, one past the last choice; only then the choice is n
// (a mend, see docs/fidelity.md). Each step is worked in double and rounded once to single,
// which gives exactly the single-precision product and sum, and leaves a fused multiply-add no
// way to skip the product's rounding.
inline float randomChoice(float r, float n)
{
    const auto product = static_cast<float>(static_cast<double>(r) * static_cast<double>(n));
    const float choice = std::floor(static_cast<float>(static_cast<double>(product) + 1.0));
    return choice > n ? n : choice;
}

} // namespace pwisp
