// The random choice the hidden pattern, the clue slots and the tune's draws all take.
#include "random_choice.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>

namespace pwisp {
namespace {

// Choices as the game works them, in single precision: where double precision would give one
// less (the first rows), the single-precision value stands; only a sum that rounds up to n + 1
// (the largest draw) is taken as n.
TEST(RandomChoice, SinglePrecisionWithOnlyThePastTheEndCaseMended)
{
    struct Case {
        std::uint32_t draw; // r = draw / 2^24, as the source gives it
        float n;
        float choice;
    };
    const std::array<Case, 13> cases{{
        {5592405, 6, 3}, // double gives 2
        {11184810, 6, 5},
        {13981013, 6, 6},
        {5592405, 3, 2},
        {10737418, 100, 65},
        {0, 6, 1},
        {8388608, 4, 3},
        {16777215, 6, 6},
        {16777215, 4, 4}, // 4 r + 1 rounds to 5
        {16777215, 3, 3},
        {16777215, 2, 2}, // 2 r + 1 rounds to 3
        {16777215, 1, 1}, // r + 1 rounds to 2
        {16777215, 100, 100},
    }};
    for (const Case& c : cases) {
        const float r = static_cast<float>(c.draw) / 16777216.0F;
        EXPECT_EQ(randomChoice(r, c.n), c.choice) << c.draw << " of 2^24, n " << c.n;
    }
}

} // namespace
} // namespace pwisp
