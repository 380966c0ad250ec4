// The one record of all game variables. Every value is a single-precision real, also counters,
// indexes, colour codes and flags; flags hold -1 for true and 0 for false; arrays count from 1.
#pragma once

#include <array>
#include <cassert>
#include <cmath>
#include <string>

namespace pwisp {

inline constexpr float kTrue = -1.0F;
inline constexpr float kFalse = 0.0F;
inline constexpr float kEmptyRow = 100.0F;

constexpr float flag(bool value)
{
    return value ? kTrue : kFalse;
}
constexpr bool isTrue(float flagValue)
{
    return flagValue != kFalse;
}

// An array indexed from 1 to N by a real holding a whole number.
template <std::size_t N> class RealArray {
public:
    float& operator[](float index) { return values_[slot(index)]; }
    float operator[](float index) const { return values_[slot(index)]; }
    friend bool operator==(const RealArray&, const RealArray&) = default;

private:
    static std::size_t slot(float index)
    {
        const long whole = std::lrint(index);
        assert(whole >= 1 && whole <= static_cast<long>(N));
        return static_cast<std::size_t>(whole - 1);
    }
    std::array<float, N> values_{};
};

struct GameState {
    RealArray<6> colorTable;
    RealArray<4> secretPattern;
    RealArray<4> guessMatched;
    RealArray<4> guessColumn;
    RealArray<4> clueSlots;
    RealArray<4> secretMatched;
    float flashColor = 0.0F;
    float loopIndex = 0.0F;
    std::string answerKey;
    float keyHelpShown = 0.0F;
    float score = 0.0F;
    float profileCode = 0.0F;
    float rowScale = 0.0F;
    float currentColumn = 0.0F;
    float markerRow = 0.0F;
    std::string lastKey;
    float lastKeyLength = 0.0F;
    float gameWon = 0.0F;
    float exactCount = 0.0F;
    float columnComplete = 0.0F;
    float columnScore = 0.0F;
    float clueSlotsLeft = 0.0F;
    float innerIndex = 0.0F;

    friend bool operator==(const GameState&, const GameState&) = default;
};

// A text row of the layout (written for 25 rows) on the grid in force.
inline float scaledRow(float layoutRow, float rowScale)
{
    return std::nearbyint(layoutRow * rowScale);
}

} // namespace pwisp

namespace pwisp {

// A random choice of 1..n: floor(r * n + 1) in single precision, as every choice of the game is
// made. For the largest r below 1 the sum can round up to n + 1, one past the last choice; only
// then the choice is n. Each step is worked in double and rounded once to single, which gives
// exactly the single-precision product and sum, and leaves a fused multiply-add no way to skip
// the product's rounding.
inline float randomChoice(float r, float n)
{
    const auto product = static_cast<float>(static_cast<double>(r) * static_cast<double>(n));
    const float choice = std::floor(static_cast<float>(static_cast<double>(product) + 1.0));
    return choice > n ? n : choice;
}

} // namespace pwisp
