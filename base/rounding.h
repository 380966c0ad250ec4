// The one way a real becomes a whole number anywhere in the program: to the nearest integer,
// ties to the even one (2.5 gives 2, 3.5 gives 4), as the PC's conversions do. Pixels, radii,
// text rows, colours and list indexes all go through it, so the layers cannot disagree.
#pragma once

#include <algorithm>
#include <cmath>

namespace pwisp {

// Far beyond any picture or list, yet small enough that a centre plus a radius still fits an int.
inline constexpr double kRoundingLimit = 1 << 28;

inline int roundHalfEven(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    value = std::clamp(value, -kRoundingLimit, kRoundingLimit);
    const double below = std::floor(value);
    const double fraction = value - below;
    double result = below;
    if (fraction > 0.5) {
        result = below + 1.0;
    } else if (fraction == 0.5) {
        result = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
    }
    return static_cast<int>(result);
}

} // namespace pwisp
