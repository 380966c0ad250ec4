// The 4:3 picture rectangle and the opening window scale.
#include "platform/sdl/picture_fit.h"

#include <algorithm>

namespace pwisp {

PixelRect fourByThreeRect(int outputWidth_px, int outputHeight_px)
{
    if (outputWidth_px <= 0 || outputHeight_px <= 0) {
        return {};
    }
    // Compare in 64 bits: a very wide output times 3 must not overflow.
    const long long width = outputWidth_px;
    const long long height = outputHeight_px;
    PixelRect rect;
    if (width * 3 >= height * 4) {
        // Wider than 4:3: full height, bars left and right. Rounded to the nearest pixel.
        rect.height_px = outputHeight_px;
        rect.width_px = static_cast<int>(std::min(width, (height * 4 * 2 + 3) / 6));
    } else {
        rect.width_px = outputWidth_px;
        rect.height_px = static_cast<int>(std::min(height, (width * 3 * 2 + 4) / 8));
    }
    rect.x_px = (outputWidth_px - rect.width_px) / 2;
    rect.y_px = (outputHeight_px - rect.height_px) / 2;
    return rect;
}

int largestWholeScale(int usableWidth_px, int usableHeight_px)
{
    const int across = usableWidth_px / kBaseWindowWidth_px;
    const int down = usableHeight_px / kBaseWindowHeight_px;
    return std::max(1, std::min(across, down));
}

} // namespace pwisp
