// Draws the icon's shapes with the machine model's own circle, fill and box rules, and writes
// the same shapes as SVG, so the pictures in every size are the game's pegs and nothing else.
#include "icon_picture.h"

#include "display_profile.h"
#include "raster.h"
#include "rounding.h"
#include "world_window.h"

#include <algorithm>
#include <cstdio>

namespace pwisp::icon {

namespace {

// Square pixels: the icon is not shown through a display profile.
constexpr int kRoundCircle = 256;

// Like a peg on the board: the outline first, then a fill from the centre that stops at it.
void drawDisc(FrameBuffer& frame, PixelPoint centre, int radius_px, std::uint8_t color)
{
    drawCircleOutline(frame, centre, radius_px, kRoundCircle, color);
    floodFillRuns(frame, centre, color);
}

std::string hexColor(std::uint8_t index)
{
    const Rgb& rgb = kStandardPalette[index];
    char text[8] = {};
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.r, rgb.g, rgb.b);
    return text;
}

std::string svgCircle(int x, int y, int radius, std::uint8_t color)
{
    return "  <circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) + "\" r=\"" + std::to_string(radius) +
           "\" fill=\"" + hexColor(color) + "\"/>\n";
}

} // namespace

int toPixels(int design, int size_px)
{
    return roundHalfEven(static_cast<double>(design) * size_px / kDesignSize);
}

int ringWidthPixels(const IconDisc& disc, int size_px)
{
    if (disc.ringWidth == 0) {
        return 0;
    }
    return std::max(1, toPixels(disc.ringWidth, size_px));
}

FrameBuffer drawIcon(int size_px)
{
    FrameBuffer frame(size_px, size_px);
    const int last_px = size_px - 1;
    const int frame_px = std::max(1, toPixels(kFrameWidth, size_px));
    drawBoxFilled(frame, {0, 0}, {last_px, last_px}, kLightGrey);
    drawBoxFilled(frame, {frame_px, frame_px}, {last_px - frame_px, last_px - frame_px}, kBoardGrey);

    for (const IconDisc& disc : kIconDiscs) {
        if (size_px < disc.minSize_px) {
            continue;
        }
        const PixelPoint centre{toPixels(disc.x, size_px), toPixels(disc.y, size_px)};
        const int radius_px = toPixels(disc.radius, size_px);
        const int ring_px = ringWidthPixels(disc, size_px);
        // The ring is a disc that the coloured one then covers, so no gap can open between them.
        if (ring_px > 0) {
            drawDisc(frame, centre, radius_px + ring_px, disc.ringColor);
        }
        drawDisc(frame, centre, radius_px, disc.color);
    }
    return frame;
}

std::string iconSvg()
{
    const std::string size = std::to_string(kDesignSize);
    const std::string inner = std::to_string(kDesignSize - 2 * kFrameWidth);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- Pigmento Wisp's icon, written by tools/make_icons from the shapes of its PNGs. -->\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size + "\">\n";
    svg += "  <rect width=\"" + size + "\" height=\"" + size + "\" fill=\"" + hexColor(kLightGrey) + "\"/>\n";
    svg += "  <rect x=\"" + std::to_string(kFrameWidth) + "\" y=\"" + std::to_string(kFrameWidth) + "\" width=\"" +
           inner + "\" height=\"" + inner + "\" fill=\"" + hexColor(kBoardGrey) + "\"/>\n";
    for (const IconDisc& disc : kIconDiscs) {
        if (disc.ringWidth > 0) {
            svg += svgCircle(disc.x, disc.y, disc.radius + disc.ringWidth, disc.ringColor);
        }
        svg += svgCircle(disc.x, disc.y, disc.radius, disc.color);
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace pwisp::icon
