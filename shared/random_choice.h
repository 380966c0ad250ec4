// A random choice of 1..n from a draw r in [0, 1): the hidden pattern, the clue slots and the
// tune's draws all take it.
#pragma once

#include <cmath>

namespace pwisp {

// floor(r * scale + offset) in single precision, as every draw of the game is made. For the
// largest r below 1 the sum can round up to scale + offset, one past the range (3 r + 2 gives
// 5); only then the draw is the range's top, scale + offset - 1 (a mend, see docs/fidelity.md).
// Each step is worked in double and rounded once to single, which gives exactly the
// single-precision product and sum, and leaves a fused multiply-add no way to skip the product's
// rounding.
inline float randomWhole(float r, float scale, float offset)
{
    const auto product = static_cast<float>(static_cast<double>(r) * static_cast<double>(scale));
    const float draw = std::floor(static_cast<float>(static_cast<double>(product) + static_cast<double>(offset)));
    const float top = scale + offset - 1.0F;
    return draw > top ? top : draw;
}

// A choice of 1..n: floor(r * n + 1).
inline float randomChoice(float r, float n)
{
    return randomWhole(r, n, 1.0F);
}

} // namespace pwisp
