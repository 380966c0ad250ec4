// The one record of all game variables, one instance for the whole run. They are all floats,
// counters and colour codes too, because the game compares them exactly as it counts them and a
// float's steps are part of what it does; the flags keep the PC's -1 for true, and the arrays
// keep its 1-based indexes so the game's loops read as they always have.
#pragma once

#include "rounding.h"

#include <array>
#include <cassert>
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
        const long whole = roundHalfEven(index);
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
    return static_cast<float>(roundHalfEven(layoutRow * rowScale));
}

} // namespace pwisp
