// The small parts of the machine: number format, key names, the keyboard buffer's forms and
// capacity, the random source, the fonts and the text grid's dump.
#include "game/game_state.h"
#include "platform/font.h"
#include "platform/keyboard_buffer.h"
#include "platform/number_format.h"
#include "platform/random_source.h"
#include "platform/run_time_error.h"
#include "platform/text_grid.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace pwisp {
namespace {

using namespace std::string_literals;

TEST(FormatNumber, SignPositionShortestFormAndTrailingBlank)
{
    const std::array<std::pair<float, const char*>, 14> cases{{
        {1000.0F, " 1000 "},
        {-55.0F, "-55 "},
        {0.0F, " 0 "},
        {-0.0F, " 0 "},
        {0.5F, " .5 "},
        {-0.25F, "-.25 "},
        {945.0F, " 945 "},
        {1e7F, " 1E+07 "},
        {1234567.0F, " 1234567 "},
        {0.1F, " .1 "},
        {3.1415927F, " 3.141593 "},
        {12.5F, " 12.5 "},
        {-1e-5F, "-1E-05 "},
        {16777216.0F, " 1.677722E+07 "},
    }};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(formatNumber(value), expected) << value;
    }
}

TEST(KeyNames, NamesAndSingleCharacters)
{
    const std::array<std::pair<const char*, std::optional<KeyStroke>>, 16> cases{{
        {"enter", KeyStroke::plain(13)},
        {"ESC", KeyStroke::plain(27)},
        {"space", KeyStroke::plain(' ')},
        {"tab", KeyStroke::plain(9)},
        {"backspace", KeyStroke::plain(8)},
        {"up", KeyStroke::extended(72)},
        {"down", KeyStroke::extended(80)},
        {"pgdn", KeyStroke::extended(81)},
        {"f1", KeyStroke::extended(59)},
        {"F10", KeyStroke::extended(68)},
        {"y", KeyStroke::plain('y')},
        {"?", KeyStroke::plain('?')},
        {"f11", std::nullopt},
        {"f0", std::nullopt},
        {"", std::nullopt},
        {"enterr", std::nullopt},
    }};
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(keyFromName(name), expected) << name;
    }
}

TEST(KeyboardBuffer, ExtendedKeysAreAZeroAndAScanCode)
{
    KeyboardBuffer buffer;
    EXPECT_EQ(buffer.pollKey(), "");
    buffer.push(KeyStroke::plain('3'));
    buffer.push(KeyStroke::extended(scan::up));
    buffer.push(KeyStroke::extended(scan::f1));
    buffer.push(KeyStroke::plain('q'));
    EXPECT_EQ(buffer.keysWaiting(), 4U);
    EXPECT_EQ(buffer.pollKey(), "3");
    EXPECT_EQ(buffer.pollKey(), "\0H"s);
    // A character read takes the zero now and the scan code next time.
    EXPECT_EQ(buffer.readCharacter(), "\0"s);
    EXPECT_EQ(buffer.keysWaiting(), 2U);
    EXPECT_EQ(buffer.readCharacter(), std::string(1, static_cast<char>(scan::f1)));
    EXPECT_EQ(buffer.pollKey(), "q");
    EXPECT_TRUE(buffer.empty());
}

TEST(KeyboardBuffer, KeysBeyondTheCapacityAreDropped)
{
    KeyboardBuffer buffer;
    for (std::size_t i = 0; i < KeyboardBuffer::kCapacity; ++i) {
        // Extended keys take two characters but count as one keystroke.
        EXPECT_TRUE(buffer.push(i % 2 == 0 ? KeyStroke::extended(scan::down) : KeyStroke::plain('1')));
    }
    EXPECT_FALSE(buffer.push(KeyStroke::plain('x')));
    EXPECT_EQ(buffer.keysWaiting(), KeyboardBuffer::kCapacity);
    EXPECT_EQ(buffer.pollKey(), "\0P"s);
    EXPECT_TRUE(buffer.push(KeyStroke::plain('x')));
    std::string last;
    while (!buffer.empty()) {
        last = buffer.pollKey();
    }
    EXPECT_EQ(last, "x");
}

TEST(RandomSource, SeedsRepeatAndEveryBitOfTheSeedCounts)
{
    const auto firstValues = [](float seed) {
        RandomSource source;
        source.seed(seed);
        std::array<float, 8> values{};
        for (float& v : values) {
            v = source.next();
        }
        return values;
    };
    EXPECT_EQ(firstValues(36000.25F), firstValues(36000.25F));
    // Seeds a truncation to an integer would merge, and seeds one mantissa bit apart.
    std::set<std::array<float, 8>> sequences;
    for (const float seed : {36000.25F, 36000.5F, 36000.0F, std::nextafter(36000.0F, 1e9F), -36000.0F, 0.0F}) {
        sequences.insert(firstValues(seed));
    }
    EXPECT_EQ(sequences.size(), 6U);
}

TEST(RandomSource, ValuesAreMultiplesOfTwoToTheMinus24InTheUnitInterval)
{
    RandomSource source;
    source.seed(1.5F);
    std::array<int, 10> tenths{};
    for (int i = 0; i < 20000; ++i) {
        const float r = source.next();
        ASSERT_GE(r, 0.0F);
        ASSERT_LT(r, 1.0F);
        const float scaled = r * 16777216.0F;
        ASSERT_EQ(scaled, std::floor(scaled));
        ++tenths[static_cast<std::size_t>(r * 10.0F)];
    }
    for (const int count : tenths) {
        EXPECT_NEAR(count, 2000, 200);
    }
}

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

TEST(Fonts, EveryHeightHasTheCharactersTheGameShows)
{
    for (const int height : {8, 14, 16}) {
        SCOPED_TRACE(height);
        const auto lit = [height](std::uint8_t code) {
            const std::span<const std::uint8_t> rows = glyphRows(height, code);
            EXPECT_EQ(rows.size(), static_cast<std::size_t>(height));
            return std::count_if(rows.begin(), rows.end(), [](std::uint8_t bits) { return bits != 0; });
        };
        EXPECT_EQ(lit(' '), 0);
        EXPECT_EQ(lit(0), 0);
        for (const std::uint8_t code :
             {std::uint8_t{18}, std::uint8_t{'A'}, std::uint8_t{'?'}, std::uint8_t{'!'}, std::uint8_t{219}}) {
            EXPECT_GT(lit(code), 0) << int{code};
        }
        // The up-and-down arrow points both ways: its top and bottom lit rows are the same shape.
        const std::span<const std::uint8_t> arrow = glyphRows(height, 18);
        const auto first = std::find_if(arrow.begin(), arrow.end(), [](std::uint8_t b) { return b != 0; });
        const auto last = std::find_if(arrow.rbegin(), arrow.rend(), [](std::uint8_t b) { return b != 0; });
        EXPECT_EQ(*first, *last);
        EXPECT_NE(glyphRows(height, 'A')[static_cast<std::size_t>(height / 2)],
                  glyphRows(height, 'B')[static_cast<std::size_t>(height / 2)]);
    }
    EXPECT_THROW(glyphRows(12, 'A'), std::invalid_argument);
}

TEST(TextGrid, DumpsAsUtf8AndScrollsTheGivenWindow)
{
    TextGrid grid(4, 5);
    grid.put(1, 1, 'a');
    grid.put(2, 2, 18);
    grid.put(3, 3, 0xDB); // full block
    grid.put(4, 5, 0x82); // e acute
    grid.put(5, 1, 'x');  // off the grid: ignored
    EXPECT_EQ(grid.dumpRows(), (std::vector<std::string>{"a    ", " \u2195   ", "  \u2588  ", "    \u00e9"}));
    grid.scrollUp(3);
    EXPECT_EQ(grid.dumpRows(), (std::vector<std::string>{" \u2195   ", "  \u2588  ", "     ", "    \u00e9"}));
    EXPECT_EQ(grid.at(1, 2), 18);
    EXPECT_EQ(grid.at(0, 1), 0);
    grid.clear();
    EXPECT_EQ(grid.dumpRows()[3], "     ");
}

TEST(RunTimeErrors, MessagesByCode)
{
    EXPECT_EQ(RunTimeError(5).what(), std::string("Illegal function call"));
    EXPECT_EQ(RunTimeError(5).code(), 5);
    EXPECT_EQ(runTimeErrorMessage(4), "Out of DATA");
    EXPECT_EQ(runTimeErrorMessage(77), "Error 77");
}

} // namespace
} // namespace pwisp
