// The board's geometry in world units, in one place: the board code, the pieces drawn during a
// game and the game flow all take their positions from here.
#pragma once

#include "run_time_services.h"

#include <array>
#include <optional>
#include <string_view>

namespace pwisp {

enum class BoardLayout { none, sixteenColor, fourColor };

// 640x480 and 640x350 share the 16-colour layout, 320x200 has the 4-colour one; any other code
// draws nothing.
constexpr BoardLayout layoutForProfile(float profileCode)
{
    if (profileCode == display_mode::k640x480 || profileCode == display_mode::k640x350) {
        return BoardLayout::sixteenColor;
    }
    if (profileCode == display_mode::k320x200) {
        return BoardLayout::fourColor;
    }
    return BoardLayout::none;
}

namespace board {

inline constexpr int kColumns = 10;
inline constexpr int kRows = 4;

constexpr float columnCentreX(float column)
{
    return 75.0F * column + 50.0F;
}
constexpr float rowCentreY(float row)
{
    return 20.0F * row + 5.0F;
}
constexpr WorldPoint holeCentre(float column, float row)
{
    return {columnCentreX(column), rowCentreY(row)};
}

inline constexpr WorldPoint kWindowCorner{1.0F, 145.0F};
inline constexpr WorldPoint kWindowOppositeCorner{1000.0F, -105.0F};

inline constexpr WorldPoint kFrameCorner{1.0F, 125.0F};
inline constexpr WorldPoint kFrameOppositeCorner{1000.0F, 1.0F};

inline constexpr WorldPoint kAnswerBoxCorner{850.0F, 95.0F};
inline constexpr WorldPoint kAnswerBoxOppositeCorner{970.0F, 15.0F};
inline constexpr float kAnswerColumnX = 908.0F;

inline constexpr float kHoleRadius = 5.0F;
inline constexpr float kPegRadius = 20.0F;
inline constexpr float kRingCentreRadius = 10.0F;
inline constexpr float kClueRadius = 3.0F;
inline constexpr float kMarkerRadius16 = 25.0F;
inline constexpr float kMarkerRadius4 = 27.0F;

// The four clue slots of a column, as offsets from its centre x and their heights:
// 1 lower left, 2 lower right, 3 upper left, 4 upper right.
struct ClueSlot {
    float dx = 0.0F;
    float y = 0.0F;
};
inline constexpr std::array<ClueSlot, 4> kClueSlots{
    {{-10.0F, 100.0F}, {10.0F, 100.0F}, {-10.0F, 110.0F}, {10.0F, 110.0F}}};

// The legend band below the frame.
inline constexpr float kColorKeySampleY = -15.0F;
inline constexpr WorldPoint kClueKeyPatchCorner{750.0F, -5.0F};
inline constexpr WorldPoint kClueKeyPatchOppositeCorner{800.0F, -25.0F};
inline constexpr WorldPoint kClueKeyExact16{775.0F, -10.0F};
inline constexpr WorldPoint kClueKeyColorOnly16{775.0F, -20.0F};
inline constexpr WorldPoint kClueKeyExact4{595.0F, -10.0F};
inline constexpr WorldPoint kClueKeyColorOnly4{595.0F, -20.0F};

// Text rows are written for a 25-row grid and scaled by rowScale.
inline constexpr float kTitleRow = 2.0F;
inline constexpr float kLegendHeadingRow = 16.0F;
inline constexpr float kLegendTextRow = 17.0F;
inline constexpr float kColorKeyDigitRow = 18.0F;
inline constexpr float kMessageRow = 20.0F;
inline constexpr float kScoreRow = 23.0F;
inline constexpr float kKeyHelpRow = 25.0F;
inline constexpr float kAnswerLettersFirstRow = 7.0F;

struct TextColumns {
    float title = 0.0F;
    float colorKeyHeading = 0.0F;
    float clueKeyHeading = 0.0F;
    float clueKeyTexts = 0.0F;
    float score = 0.0F;
    float answerLetters = 0.0F;
};
inline constexpr TextColumns kTextColumns16{34.0F, 1.0F, 55.0F, 66.0F, 60.0F, 73.0F};
inline constexpr TextColumns kTextColumns4{15.0F, 1.0F, 19.0F, 26.0F, 25.0F, 36.0F};

// Colours of the 16-colour layout.
inline constexpr float kBoardColor16 = 8.0F;
inline constexpr float kLineColor16 = 15.0F;
inline constexpr float kHoleColor16 = 0.0F;
// Colours of the 4-colour layout (palette 1 on background 0).
inline constexpr float kBoardColor4 = 0.0F;
inline constexpr float kLineColor4 = 3.0F;
inline constexpr float kHoleColor4 = 3.0F;

} // namespace board

// A colour the board draws: its code in the layout's palette, and its name as the account says
// it (the colour key's colours, named as they look).
struct NamedColor {
    float code = 0.0F;
    std::string_view name;
};

// The 16-colour layout's colours that pegs and clue markers take.
namespace colors16 {
inline constexpr NamedColor kGrey{7.0F, "grey"};
inline constexpr NamedColor kBlue{1.0F, "blue"};
inline constexpr NamedColor kGreen{2.0F, "green"};
inline constexpr NamedColor kRed{4.0F, "red"};
inline constexpr NamedColor kBlack{0.0F, "black"};
inline constexpr NamedColor kYellow{14.0F, "yellow"};
inline constexpr NamedColor kWhite{15.0F, "white"};
} // namespace colors16

// The 4-colour layout's colours: palette 1 on its black background.
namespace colors4 {
inline constexpr NamedColor kCyan{1.0F, "cyan"};
inline constexpr NamedColor kMagenta{2.0F, "magenta"};
inline constexpr NamedColor kWhite{3.0F, "white"};
} // namespace colors4

// How the 4-colour layout shows a peg colour code: a disc colour, and whether a black centre is
// cut into it to make a ring.
struct FourColorLook {
    NamedColor disc;
    bool ringed = false;
};

// The six peg colours in key order: the code the game gives each (and the 16-colour layout
// draws), and its look in the 4-colour layout.
struct PegColor {
    NamedColor color;
    FourColorLook look;
};
inline constexpr std::array<PegColor, 6> kPegColors{{
    {colors16::kGrey, {colors4::kCyan, false}},
    {colors16::kBlue, {colors4::kMagenta, false}},
    {colors16::kGreen, {colors4::kWhite, false}},
    {colors16::kRed, {colors4::kCyan, true}},
    {colors16::kBlack, {colors4::kMagenta, true}},
    {colors16::kYellow, {colors4::kWhite, true}},
}};

// The colours of the two kinds of clue marker in a layout, which the clue key shows a sample of:
// the game gives a clue colour 0 for colour and place, 15 for colour only.
struct ClueColors {
    NamedColor exact;
    NamedColor colorOnly;
};
inline constexpr ClueColors kClueColors16{colors16::kBlack, colors16::kWhite};
inline constexpr ClueColors kClueColors4{colors4::kMagenta, colors4::kWhite};

// Empty when the code is none of the six.
constexpr std::optional<FourColorLook> fourColorLookFor(float code)
{
    for (const PegColor& peg : kPegColors) {
        if (peg.color.code == code) {
            return peg.look;
        }
    }
    return std::nullopt;
}

// The colour key's samples, in key order.
struct ColorKeySample16 {
    const char* digit = "";
    float textColumn = 0.0F;
    float x = 0.0F;
    float outlineColor = 0.0F;
    float fillColor = 0.0F;
};
// Key 5's black sample gets a white outline; its black fill starts on black background and so
// changes nothing, leaving a white circle with a black inside (kept on purpose: docs/fidelity.md).
inline constexpr std::array<ColorKeySample16, 6> kColorKey16{{
    {"1", 10.0F, 125.0F, 7.0F, 7.0F},
    {"2", 19.0F, 225.0F, 1.0F, 1.0F},
    {"3", 27.0F, 325.0F, 2.0F, 2.0F},
    {"4", 34.0F, 425.0F, 4.0F, 4.0F},
    {"5", 42.0F, 525.0F, 15.0F, 0.0F},
    {"6", 50.0F, 625.0F, 14.0F, 14.0F},
}};

struct ColorKeySample4 {
    const char* digit = "";
    float textColumn = 0.0F;
    float x = 0.0F;
    FourColorLook look;
};
inline constexpr std::array<ColorKeySample4, 6> kColorKey4{{
    {"1", 7.0F, 155.0F, kPegColors[0].look},
    {"2", 9.0F, 205.0F, kPegColors[1].look},
    {"3", 11.0F, 255.0F, kPegColors[2].look},
    {"4", 13.0F, 305.0F, kPegColors[3].look},
    {"5", 15.0F, 355.0F, kPegColors[4].look},
    {"6", 17.0F, 405.0F, kPegColors[5].look},
}};

} // namespace pwisp
