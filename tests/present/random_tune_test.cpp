// The random tune's phrases: the draws in their order, the length thresholds as single-precision
// values, the walk modulo 7, and the phrase ends.
#include "random_tune.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace pwisp {
namespace {

// The draws that give a whole number in 1..100 and an octave in 2..4.
float drawFor(int whole)
{
    return (static_cast<float>(whole) - 0.5F) / 100.0F;
}
float drawForOctave(int octave)
{
    return (static_cast<float>(octave) - 1.5F) / 3.0F;
}

struct PhraseCase {
    const char* name;
    std::vector<float> draws; // all of them, in order; the phrase must take exactly these
    const char* phrase;
};

class ComposePhrase : public testing::TestWithParam<PhraseCase> {};

TEST_P(ComposePhrase, TakesExactlyItsDrawsAndWritesThePhrase)
{
    const auto& draws = GetParam().draws;
    std::size_t taken = 0;
    const auto next = [&]() -> float {
        if (taken == draws.size()) {
            throw std::logic_error("one draw too many");
        }
        return draws[taken++];
    };
    EXPECT_EQ(composePhrase(next), GetParam().phrase);
    EXPECT_EQ(taken, draws.size());
}

const float kAbove025 = std::nextafter(0.25F, 1.0F);
const float kBelow026 = std::nextafter(0.26F, 0.0F);
const float kAbove09 = std::nextafter(0.9F, 1.0F);
const float kLargest = std::nextafter(1.0F, 0.0F);
const float kMultiplier65 = 10737418.0F / 16777216.0F;
const float kOctave3 = 5592405.0F / 16777216.0F;

// With multiplier 1, start 1, increment 1 the notes are E, F, G, A, B.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposePhrase,
    testing::Values(PhraseCase{"WorkedExample",
                               {drawFor(3), drawFor(5), drawFor(2), drawForOctave(3), 0.5F, 0.5F, 0.95F},
                               "MB MN T150 o3  L4 F L4 G L1 C"},
                    PhraseCase{"QuarterExactlyIsEighth",
                               {drawFor(1), drawFor(1), drawFor(1), drawForOctave(2), 0.25F, 0.95F},
                               "MB MN T150 o2  L8 E L1 F"},
                    PhraseCase{"JustAboveQuarterIsWhole",
                               {drawFor(1), drawFor(1), drawFor(1), drawForOctave(2), kAbove025, 0.95F},
                               "MB MN T150 o2  L1 E L1 F"},
                    PhraseCase{"JustBelow026IsWhole",
                               {drawFor(1), drawFor(1), drawFor(1), drawForOctave(2), kBelow026, 0.95F},
                               "MB MN T150 o2  L1 E L1 F"},
                    PhraseCase{"Exactly026IsQuarter",
                               {drawFor(1), drawFor(1), drawFor(1), drawForOctave(2), 0.26F, 0.95F},
                               "MB MN T150 o2  L4 E L1 F"},
                    PhraseCase{"Exactly09IsQuarter",
                               {drawFor(1), drawFor(1), drawFor(1), drawForOctave(4), 0.9F, 0.9F, 0.9F},
                               "MB MN T150 o4  L4 E L4 F L4 G"},
                    PhraseCase{"JustAbove09IsWhole",
                               {drawFor(1), drawFor(1), drawFor(1), drawForOctave(4), kAbove09, 0.0F},
                               "MB MN T150 o4  L1 E L8 F"},
                    // Weight 5 from five eighths: the longest phrase.
                    PhraseCase{"FiveEighths",
                               {drawFor(1), drawFor(1), drawFor(1), drawForOctave(2), 0.0F, 0.1F, 0.2F, 0.1F, 0.25F},
                               "MB MN T150 o2  L8 E L8 F L8 G L8 A L8 B"},
                    // Four eighths then a whole note: weight 8.
                    PhraseCase{"FourEighthsThenWhole",
                               {drawFor(1), drawFor(1), drawFor(1), drawForOctave(3), 0.1F, 0.1F, 0.1F, 0.1F, 0.99F},
                               "MB MN T150 o3  L8 E L8 F L8 G L8 A L1 B"},
                    // A multiplier of 14 repeats increment mod 7 = 3: F.
                    PhraseCase{"MultipleOfSevenRepeatsOneLetter",
                               {drawFor(14), drawFor(50), drawFor(10), drawForOctave(3), 0.1F, 0.5F, 0.1F, 0.1F},
                               "MB MN T150 o3  L8 F L4 F L8 F L8 F"},
                    // Multiplier 1 steps by the increment: 40 + 47 = 87 -> 3, then 3 + 47 -> 1, 1 + 47 -> 6.
                    PhraseCase{"MultiplierOneStepsByTheIncrement",
                               {drawFor(1), drawFor(40), drawFor(47), drawForOctave(2), 0.5F, 0.5F, 0.5F},
                               "MB MN T150 o2  L4 F L4 D L4 B"},
                    // The largest draw gives 100 and octave 4, never 101 or 5: (100*100+100) mod 7 = 6.
                    PhraseCase{"LargestDraws",
                               {kLargest, kLargest, kLargest, kLargest, kLargest, kLargest},
                               "MB MN T150 o4  L1 B L1 C"},
                    // Drawn in single precision: 100 r + 1 rounds up to 65 where double precision
                    // would give 64, so the walk is (65 * 1 + 1) mod 7 = 3, then 196 mod 7 = 0.
                    PhraseCase{"MultiplierInSinglePrecision",
                               {kMultiplier65, drawFor(1), drawFor(1), drawForOctave(2), 0.95F, 0.95F},
                               "MB MN T150 o2  L1 F L1 C"},
                    // 3 r is 1 - 2^-24 exactly, and 3 r + 2 rounds up to 3 (double precision: 2).
                    PhraseCase{"OctaveInSinglePrecision",
                               {drawFor(1), drawFor(1), drawFor(1), kOctave3, 0.95F, 0.95F},
                               "MB MN T150 o3  L1 E L1 F"},
                    PhraseCase{"SmallestDraws",
                               {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F},
                               "MB MN T150 o2  L8 E L8 F L8 G L8 A L8 B"}),
    [](const testing::TestParamInfo<PhraseCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace pwisp
