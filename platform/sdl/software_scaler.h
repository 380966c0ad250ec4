// The picture blown up to its rectangle on the CPU, a block of output rows and columns at a time:
// per-column and per-row maps made once per fit, and the 32-bit XRGB rows they produce.
// Plain C++ with no SDL, so the maps can be tested without a display.
#pragma once

#include "picture_fit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pwisp {

// A blend share in 256ths: 0 is the first source pixel alone, kFullShare the second alone.
inline constexpr int kFullShare = 256;

// Along one axis, for each output pixel: the source pixel it starts in, the source pixel it may
// blend with, and that second pixel's share of the output pixel.
struct AxisMap {
    std::vector<int> first;
    std::vector<int> second;
    std::vector<std::uint16_t> secondShare;
    // k when output pixel x shows source pixel x / k alone for every x (a whole multiple with
    // no blending), else 0: such an axis is drawn by repeating pixels, without the maps.
    int wholeFactor = 0;

    int output_px() const { return static_cast<int>(first.size()); }
};

// Each output pixel takes the source pixel under its centre: whole multiples when output_px is
// one of source_px, pixel widths differing by one otherwise.
AxisMap nearestAxis(int source_px, int output_px);

// Sharp scaling: the source blown up by whole pixels first, then fitted to output_px (at least
// whole * source_px) by how much of each output pixel every blown-up pixel covers. An output
// pixel spans less than one blown-up pixel, so it blends two source pixels only where a source
// edge falls inside it: every edge softens one output pixel at most, and the rest stay crisp.
// A rectangle smaller than the source falls back to nearest.
AxisMap sharpAxis(int source_px, int whole, int output_px);

struct ScaleMaps {
    AxisMap across;
    AxisMap down;
};

// The maps that take a picture of pictureWidth_px x pictureHeight_px to fit.rect.
ScaleMaps scaleMaps(const PictureFit& fit, int pictureWidth_px, int pictureHeight_px, Scaling scaling);

// The output pixels [begin, end) that read any source pixel of [sourceFirst, sourceLast]; empty
// (begin == end) when none does.
struct OutputSpan {
    int begin = 0;
    int end = 0;
    friend constexpr bool operator==(const OutputSpan&, const OutputSpan&) = default;
};
OutputSpan outputSpan(const AxisMap& map, int sourceFirst, int sourceLast);

// Two XRGB pixels mixed channel by channel, secondShare in 256ths of the second.
constexpr std::uint32_t blendXrgb(std::uint32_t a, std::uint32_t b, unsigned secondShare)
{
    const unsigned firstShare = static_cast<unsigned>(kFullShare) - secondShare;
    // Red and blue, then alpha and green, side by side in one multiply each: every channel has
    // 16 bits of room for a product of at most 255 * 256.
    const std::uint32_t redBlue =
        (((a & 0x00FF00FFU) * firstShare + (b & 0x00FF00FFU) * secondShare) >> 8U) & 0x00FF00FFU;
    const std::uint32_t alphaGreen =
        (((a >> 8U) & 0x00FF00FFU) * firstShare + ((b >> 8U) & 0x00FF00FFU) * secondShare) & 0xFF00FF00U;
    return redBlue | alphaGreen;
}

// Working rows of the scaler, kept between calls so a present allocates nothing.
struct ScaleScratch {
    std::vector<std::uint32_t> upper;
    std::vector<std::uint32_t> lower;
    int upperRow = -1;
    int lowerRow = -1;
};

// Writes output rows [rowBegin, rowEnd) and columns [columnBegin, columnEnd) of the scaled
// picture. source holds the picture as XRGB, sourceWidth_px pixels a row; target is where
// output pixel (columnBegin, rowBegin) goes, its rows pitch_bytes apart.
void scaleBlock(const std::uint32_t* source, int sourceWidth_px, const ScaleMaps& maps, int rowBegin, int rowEnd,
                int columnBegin, int columnEnd, void* target, std::ptrdiff_t pitch_bytes, ScaleScratch& scratch);

} // namespace pwisp
