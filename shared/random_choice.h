// A random choice of 1..n from a draw r in [0, 1): the hidden pattern, the clue slots and the
// tune's draws all take it.
#pragma once

#include <cmath>

namespace pwisp {

// floor(r * n + 1). Worked in double, where it is exact: in single precision r just below 1 can
// round r * n + 1 up to n + 1, one past the last choice.
inline float randomChoice(float r, float n)
{
    return static_cast<float>(std::floor(static_cast<double>(r) * static_cast<double>(n) + 1.0));
}

} // namespace pwisp
