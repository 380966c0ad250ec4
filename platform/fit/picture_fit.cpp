// The picture's rectangle and whole multiples in the window, and the opening window scale.
#include "picture_fit.h"

#include <algorithm>
#include <cmath>

namespace pwisp {

namespace {

// Integer scaling of a 4:3 picture whose pixels are not square (640x350, 320x200) can only come
// near 4:3; a shape within this of it counts as right, and then the biggest such pair wins.
constexpr double kIntegerShapeTolerance = 1.05;

PixelRect centred(int outputWidth_px, int outputHeight_px, int width_px, int height_px)
{
    return PixelRect{(outputWidth_px - width_px) / 2, (outputHeight_px - height_px) / 2, width_px, height_px};
}

struct WholePair {
    int x = 0;
    int y = 0;
};

// The whole multiples for integer scaling; {0, 0} when not even the picture itself fits.
WholePair integerMultiples(int outputWidth_px, int outputHeight_px, int pictureWidth_px, int pictureHeight_px,
                           bool fourByThree)
{
    const int mostX = outputWidth_px / pictureWidth_px;
    const int mostY = outputHeight_px / pictureHeight_px;
    if (mostX < 1 || mostY < 1) {
        return {};
    }
    if (!fourByThree) {
        const int both = std::min(mostX, mostY);
        return {both, both};
    }
    // How far a pair's shape is from 4:3, as a log so that too wide and too narrow weigh alike.
    const auto shapeError = [&](int x, int y) {
        const double shape = static_cast<double>(x) * pictureWidth_px / (static_cast<double>(y) * pictureHeight_px);
        return std::abs(std::log(shape * 3.0 / 4.0));
    };
    const double tolerance = std::log(kIntegerShapeTolerance);
    WholePair best;
    bool bestWithin = false;
    double bestError = 0.0;
    for (int x = 1; x <= mostX; ++x) {
        for (int y = 1; y <= mostY; ++y) {
            const double error = shapeError(x, y);
            const bool within = error <= tolerance;
            bool better = false;
            if (best.x == 0 || within != bestWithin) {
                better = best.x == 0 || within;
            } else if (within) {
                // Both look right: the bigger picture, then the truer shape.
                const long long area = static_cast<long long>(x) * y;
                const long long bestArea = static_cast<long long>(best.x) * best.y;
                better = area > bestArea || (area == bestArea && error < bestError);
            } else {
                // Neither does: the truer shape, then the bigger picture. Equal ratios (1:1 and
                // 2:2) give bit-identical errors, so the tie does go to the bigger pair.
                better = error < bestError || (error == bestError && x > best.x);
            }
            if (better) {
                best = {x, y};
                bestWithin = within;
                bestError = error;
            }
        }
    }
    return best;
}

} // namespace

PixelRect shapedRect(int outputWidth_px, int outputHeight_px, int shapeWidth, int shapeHeight)
{
    if (outputWidth_px <= 0 || outputHeight_px <= 0 || shapeWidth <= 0 || shapeHeight <= 0) {
        return {};
    }
    // Compare in 64 bits: a very wide output times the shape must not overflow.
    const long long width = outputWidth_px;
    const long long height = outputHeight_px;
    const long long across = shapeWidth;
    const long long down = shapeHeight;
    if (width * down >= height * across) {
        // Wider than the shape: full height, bars left and right; halves round up.
        const long long fitted = (2 * height * across + down) / (2 * down);
        return centred(outputWidth_px, outputHeight_px, static_cast<int>(std::min(width, fitted)), outputHeight_px);
    }
    const long long fitted = (2 * width * down + across) / (2 * across);
    return centred(outputWidth_px, outputHeight_px, outputWidth_px, static_cast<int>(std::min(height, fitted)));
}

PixelRect fourByThreeRect(int outputWidth_px, int outputHeight_px)
{
    return shapedRect(outputWidth_px, outputHeight_px, 4, 3);
}

PictureFit fitPicture(int outputWidth_px, int outputHeight_px, int pictureWidth_px, int pictureHeight_px,
                      bool fourByThree, Scaling scaling)
{
    PictureFit fit;
    if (outputWidth_px <= 0 || outputHeight_px <= 0 || pictureWidth_px <= 0 || pictureHeight_px <= 0) {
        return fit;
    }
    if (scaling == Scaling::integer) {
        const WholePair whole =
            integerMultiples(outputWidth_px, outputHeight_px, pictureWidth_px, pictureHeight_px, fourByThree);
        if (whole.x > 0) {
            fit.rect = centred(outputWidth_px, outputHeight_px, whole.x * pictureWidth_px, whole.y * pictureHeight_px);
            return fit;
        }
        // A window smaller than the picture: shrink it as nearest does rather than show nothing.
        scaling = Scaling::nearest;
    }
    fit.rect = fourByThree ? fourByThreeRect(outputWidth_px, outputHeight_px)
                           : shapedRect(outputWidth_px, outputHeight_px, pictureWidth_px, pictureHeight_px);
    if (scaling == Scaling::sharp) {
        fit.wholeX = std::max(1, fit.rect.width_px / pictureWidth_px);
        fit.wholeY = std::max(1, fit.rect.height_px / pictureHeight_px);
        if (!fourByThree) {
            // Square pixels stay square in the first pass too, whatever the rounding of rect.
            fit.wholeX = fit.wholeY = std::min(fit.wholeX, fit.wholeY);
        }
        fit.direct =
            fit.wholeX * pictureWidth_px == fit.rect.width_px && fit.wholeY * pictureHeight_px == fit.rect.height_px;
    }
    return fit;
}

Bars barsAround(const PixelRect& rect, int outputWidth_px, int outputHeight_px)
{
    Bars bars;
    const auto add = [&](int x_px, int y_px, int width_px, int height_px) {
        if (width_px > 0 && height_px > 0) {
            bars.rects[bars.count++] = PixelRect{x_px, y_px, width_px, height_px};
        }
    };
    const int top = std::clamp(rect.y_px, 0, outputHeight_px);
    const int bottom = std::clamp(rect.y_px + rect.height_px, top, outputHeight_px);
    const int left = std::clamp(rect.x_px, 0, outputWidth_px);
    const int right = std::clamp(rect.x_px + rect.width_px, left, outputWidth_px);
    // Full-width bars above and below, then the pieces left and right of the picture.
    add(0, 0, outputWidth_px, top);
    add(0, bottom, outputWidth_px, outputHeight_px - bottom);
    add(0, top, left, bottom - top);
    add(right, top, outputWidth_px - right, bottom - top);
    return bars;
}

int largestWholeScale(int usableWidth_px, int usableHeight_px)
{
    const int across = usableWidth_px / kBaseWindowWidth_px;
    const int down = usableHeight_px / kBaseWindowHeight_px;
    return std::max(1, std::min(across, down));
}

} // namespace pwisp
