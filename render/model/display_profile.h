// The three graphics profiles and the start-up text screen, as data. Shared by the machine
// model (which draws into them) and by the board code (which branches on the profile code).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pwisp {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

struct DisplayProfile {
    int code = 0;
    int width_px = 0;
    int height_px = 0;
    int colorCount = 0;
    int textRows = 0;
    int textColumns = 0;
    int cellWidth_px = 8;
    int cellHeight_px = 0;
    int defaultColor = 0;
    // Vertical circle offsets are scaled by circleAspect / 256 so circles look round on a 4:3 tube.
    int circleAspect = 256;
    float rowScale = 1.0F;
};

inline constexpr DisplayProfile kProfile12{12, 640, 480, 16, 30, 80, 8, 16, 15, 256, 1.2F};
inline constexpr DisplayProfile kProfile9{9, 640, 350, 16, 25, 80, 8, 14, 15, 187, 1.0F};
inline constexpr DisplayProfile kProfile1{1, 320, 200, 4, 25, 40, 8, 8, 3, 213, 1.0F};

inline constexpr std::array<DisplayProfile, 3> kDisplayProfiles{kProfile12, kProfile9, kProfile1};

// The colour text screen the program starts on: 80 x 25 cells of 8 x 16 pixels, shown as 640 x 400.
// Foreground colours 0..15, background colours 0..7.
inline constexpr DisplayProfile kStartupTextScreen{0, 640, 400, 16, 25, 80, 8, 16, 7, 256, 1.0F};
inline constexpr int kTextScreenMaxBackground = 7;

constexpr std::optional<DisplayProfile> findDisplayProfile(int code)
{
    for (const DisplayProfile& profile : kDisplayProfiles) {
        if (profile.code == code) {
            return profile;
        }
    }
    return std::nullopt;
}

// The standard 16-colour palette of the 16-colour profiles and the text screen.
inline constexpr std::array<Rgb, 16> kStandardPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Profile 1 shows colour 0 as the chosen background (any of the 16) and colours 1..3 from one of
// two palettes: 0 gives green, red, brown; 1 gives cyan, magenta, white.
inline constexpr std::array<std::array<Rgb, 3>, 2> kFourColorPalettes{{
    {{{0x55, 0xFF, 0x55}, {0xFF, 0x55, 0x55}, {0xFF, 0xFF, 0x55}}},
    {{{0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}},
}};

} // namespace pwisp
