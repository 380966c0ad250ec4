// The world coordinate window and how a world point becomes a pixel.
#pragma once

#include "display_profile.h"

namespace pwisp {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

class WorldWindow {
public:
    // The corners may come in any order; each pair is sorted so y always grows upward.
    WorldWindow(float x1, float y1, float x2, float y2, int width_px, int height_px);

    // The point is first held as a 32-bit real, then scaled by factors fixed in double precision.
    PixelPoint toPixel(float x, float y) const;
    // Radii use the horizontal factor only.
    int radiusToPixels(float radius) const;

private:
    float left_ = 0.0F;
    float top_ = 0.0F;
    double xFactor_ = 0.0;
    double yFactor_ = 0.0;
};

} // namespace pwisp
