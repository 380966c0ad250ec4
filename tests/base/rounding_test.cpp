// The one real-to-integer rounding every layer uses.
#include "rounding.h"

#include <array>
#include <gtest/gtest.h>
#include <utility>

namespace pwisp {
namespace {

// Checks that roundHalfEven sends exact ties to the even neighbour on both sides of zero (1.5 and
// 2.5 both give 2), while 2.4999 and 2.5001 go to the nearest integer.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour)
{
    const std::array<std::pair<double, int>, 10> cases{{
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-2.6, -3},
    }};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(roundHalfEven(value), expected) << value;
    }
}

} // namespace
} // namespace pwisp
