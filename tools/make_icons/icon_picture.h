// The application icon: a corner of the board with four pegs and the marker ring, kept as a few
// shapes on a 256-unit square so one table gives both the PNGs of every size and the SVG.
#pragma once

#include "frame_buffer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pwisp::icon {

inline constexpr std::string_view kAppId = "io.github.pigmentowisp.PigmentoWisp";
inline constexpr int kDesignSize = 256;
inline constexpr std::array<int, 8> kIconSizes_px{16, 32, 48, 64, 128, 192, 256, 512};

// Colour indices of the 16-colour palette, the ones the board itself uses.
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kGreen = 2;
inline constexpr std::uint8_t kRed = 4;
inline constexpr std::uint8_t kLightGrey = 7;
inline constexpr std::uint8_t kBoardGrey = 8;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kWhite = 15;

// A disc of color in a ring of ringColor ringWidth units wide round it (no ring when 0).
// Positions and sizes are in design units. The ring keeps at least one pixel at every size so
// the black peg and the marker never melt into the board; a shape is left out of pictures
// smaller than minSize_px, where it has no room.
struct IconDisc {
    int x = 0;
    int y = 0;
    int radius = 0;
    std::uint8_t color = 0;
    std::uint8_t ringColor = 0;
    int ringWidth = 0;
    int minSize_px = 0;
};

// The light grey frame round the board, in design units.
inline constexpr int kFrameWidth = 8;

// Drawn in this order: the marker ring lies under the peg it surrounds. On 16 pixels the ring
// would run into the black peg's ring, so the smallest icon shows the pegs alone; the black
// peg is a little smaller than the others so its ring keeps clear of the marker at 32.
inline constexpr std::array<IconDisc, 5> kIconDiscs{{
    {80, 176, 40, kBoardGrey, kWhite, 6, 32}, // the marker ring
    {80, 176, 34, kGreen, 0, 0, 0},
    {80, 80, 34, kRed, 0, 0, 0},
    {176, 80, 34, kYellow, 0, 0, 0},
    {176, 176, 27, kBlack, kWhite, 6, 0}, // black pegs are ringed so they show on the dark board
}};

// Where a design point lands on a picture size_px wide.
int toPixels(int design, int size_px);
// The ring's width in pixels: its design width scaled, but never less than one pixel.
int ringWidthPixels(const IconDisc& disc, int size_px);

FrameBuffer drawIcon(int size_px);
std::string iconSvg();

} // namespace pwisp::icon
