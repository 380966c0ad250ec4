// The pixel rules of the drawing model: midpoint circles with the profile's aspect, boxes and
// the horizontal-run flood fill. They work on colour indices and know nothing of world units.
#pragma once

#include "frame_buffer.h"
#include "world_window.h"

#include <cstdint>

namespace pwisp {

// circleAspect is the profile's vertical factor in 256ths (256 draws true circles).
void drawCircleOutline(FrameBuffer& frame, PixelPoint centre, int radius_px, int circleAspect, std::uint8_t color);
void drawBoxOutline(FrameBuffer& frame, PixelPoint a, PixelPoint b, std::uint8_t color);
void drawBoxFilled(FrameBuffer& frame, PixelPoint a, PixelPoint b, std::uint8_t color);
// Fills the region around start that is bounded by pixels of color (and the picture's edges).
void floodFillRuns(FrameBuffer& frame, PixelPoint start, std::uint8_t color);

} // namespace pwisp
