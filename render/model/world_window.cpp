// World coordinates to pixels: the window's corners and the two scale factors.
#include "world_window.h"

#include "rounding.h"

#include <algorithm>
#include <cmath>

namespace pwisp {

WorldWindow::WorldWindow(float x1, float y1, float x2, float y2, int width_px, int height_px)
    : left_(std::min(x1, x2)), top_(std::max(y1, y2))
{
    const double width = static_cast<double>(std::max(x1, x2)) - static_cast<double>(left_);
    const double height = static_cast<double>(top_) - static_cast<double>(std::min(y1, y2));
    // Fixed once here in double precision (639/999 and 479/250 for the board's window), so every
    // later point is scaled by exactly the same factor. A window without extent maps everything
    // onto its corner.
    xFactor_ = width > 0.0 ? static_cast<double>(width_px - 1) / width : 0.0;
    yFactor_ = height > 0.0 ? static_cast<double>(height_px - 1) / height : 0.0;
}

PixelPoint WorldWindow::toPixel(float x, float y) const
{
    const double fromLeft = static_cast<double>(x) - static_cast<double>(left_);
    const double fromTop = static_cast<double>(top_) - static_cast<double>(y);
    return PixelPoint{roundHalfEven(fromLeft * xFactor_), roundHalfEven(fromTop * yFactor_)};
}

int WorldWindow::radiusToPixels(float radius) const
{
    return roundHalfEven(static_cast<double>(radius) * xFactor_);
}

} // namespace pwisp
