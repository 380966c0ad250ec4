// Where the picture lands in the window or the page: the centred 4:3 or square-pixel rectangle, the whole
// multiples of each scaling, and the opening scale.
#include "picture_fit.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace pwisp {
namespace {

struct FitCase {
    int outputWidth_px;
    int outputHeight_px;
    PixelRect expected;
};

TEST(FourByThreeRect, KnownOutputs)
{
    const FitCase cases[] = {
        {1280, 960, {0, 0, 1280, 960}},     // a whole multiple: no bars
        {1280, 1024, {0, 32, 1280, 960}},   // the test screen: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}}, // wide desktop: bars left and right
        {2560, 1440, {320, 0, 1920, 1440}}, // a HiDPI output size
        {799, 600, {0, 0, 799, 599}},       // 599.25 rounds down
        {801, 600, {0, 0, 800, 600}},       // one column spare, centring rounds left
        {1000, 1, {499, 0, 1, 1}},          // a strip still shows a pixel
        {0, 0, {0, 0, 0, 0}},               // a minimised window
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(fourByThreeRect(c.outputWidth_px, c.outputHeight_px), c.expected)
            << c.outputWidth_px << "x" << c.outputHeight_px;
    }
}

// Over a sweep of window sizes: inside the output, touching two opposite edges, centred, and
// within a pixel of 4:3.
TEST(FourByThreeRect, AlwaysFitsCentredAndFourByThree)
{
    for (int width = 1; width <= 2000; width += 37) {
        for (int height = 1; height <= 1600; height += 29) {
            const PixelRect rect = fourByThreeRect(width, height);
            SCOPED_TRACE(testing::Message() << width << "x" << height);
            ASSERT_GE(rect.x_px, 0);
            ASSERT_GE(rect.y_px, 0);
            ASSERT_LE(rect.x_px + rect.width_px, width);
            ASSERT_LE(rect.y_px + rect.height_px, height);
            ASSERT_TRUE(rect.width_px == width || rect.height_px == height);
            ASSERT_LE(std::abs((width - rect.width_px) - 2 * rect.x_px), 1);
            ASSERT_LE(std::abs((height - rect.height_px) - 2 * rect.y_px), 1);
            // |3w - 4h| <= 4 is within one pixel of 4:3 in either direction.
            ASSERT_LE(std::abs(3 * rect.width_px - 4 * rect.height_px), 4);
        }
    }
}

struct PictureCase {
    int outputWidth_px;
    int outputHeight_px;
    int pictureWidth_px;
    int pictureHeight_px;
    bool fourByThree;
    Scaling scaling;
    PictureFit expected;
};

TEST(FitPicture, KnownWindows)
{
    const PictureCase cases[] = {
        // Sharp: whole multiples that fit the 4:3 rectangle, smoothed unless they fill it exactly.
        {1280, 960, 640, 480, true, Scaling::sharp, {{0, 0, 1280, 960}, 2, 2, true}},
        {1280, 960, 640, 350, true, Scaling::sharp, {{0, 0, 1280, 960}, 2, 2, false}},
        {1280, 960, 320, 200, true, Scaling::sharp, {{0, 0, 1280, 960}, 4, 4, false}},
        {1000, 1000, 640, 350, false, Scaling::sharp, {{0, 226, 1000, 547}, 1, 1, false}},
        {1280, 960, 640, 350, false, Scaling::sharp, {{0, 130, 1280, 700}, 2, 2, true}},
        // Nearest: straight to the rectangle, 4:3 or the picture's own shape.
        {1280, 1024, 640, 350, true, Scaling::nearest, {{0, 32, 1280, 960}, 1, 1, true}},
        {1280, 960, 640, 350, false, Scaling::nearest, {{0, 130, 1280, 700}, 1, 1, true}},
        // Integer with square pixels: one whole multiple for both axes.
        {1280, 960, 320, 200, false, Scaling::integer, {{0, 80, 1280, 800}, 1, 1, true}},
        {1000, 900, 640, 480, true, Scaling::integer, {{180, 210, 640, 480}, 1, 1, true}},
        // Integer at 4:3: 3x4 is within 5 % of 4:3 for 640x350 and wins where it fits ...
        {1920, 1440, 640, 350, true, Scaling::integer, {{0, 20, 1920, 1400}, 1, 1, true}},
        // ... else the pair nearest to 4:3, the bigger of equal shapes (2x2 over 1x1).
        {1920, 1080, 640, 350, true, Scaling::integer, {{320, 15, 1280, 1050}, 1, 1, true}},
        {1280, 960, 640, 350, true, Scaling::integer, {{0, 130, 1280, 700}, 1, 1, true}},
        {1280, 960, 320, 200, true, Scaling::integer, {{160, 80, 960, 800}, 1, 1, true}},
        // A window smaller than the picture: integer shrinks it as nearest does.
        {600, 400, 640, 480, true, Scaling::integer, {{33, 0, 533, 400}, 1, 1, true}},
        {0, 0, 640, 480, true, Scaling::sharp, {}},
    };
    for (const PictureCase& c : cases) {
        EXPECT_EQ(fitPicture(c.outputWidth_px, c.outputHeight_px, c.pictureWidth_px, c.pictureHeight_px, c.fourByThree,
                             c.scaling),
                  c.expected)
            << c.outputWidth_px << "x" << c.outputHeight_px << " showing " << c.pictureWidth_px << "x"
            << c.pictureHeight_px << (c.fourByThree ? " at 4:3" : " square") << " scaling "
            << static_cast<int>(c.scaling);
    }
}

// Over window sizes, the four pictures, both shapes and the three scalings: the picture stays
// inside the output and centred; integer shows whole multiples only; sharp's multiples are the
// largest inside the rectangle and smoothing is skipped exactly when they fill it; square pixels
// keep the picture's shape.
TEST(FitPicture, EveryWindowSizeKeepsTheRules)
{
    struct Picture {
        int width_px;
        int height_px;
    };
    const Picture pictures[] = {{640, 480}, {640, 350}, {320, 200}, {640, 400}};
    for (const Picture picture : pictures) {
        for (const bool fourByThree : {true, false}) {
            for (const Scaling scaling : {Scaling::sharp, Scaling::nearest, Scaling::integer}) {
                for (int width = 320; width <= 2600; width += 53) {
                    for (int height = 240; height <= 1700; height += 41) {
                        SCOPED_TRACE(testing::Message() << width << "x" << height << " showing " << picture.width_px
                                                        << "x" << picture.height_px << " shape " << fourByThree
                                                        << " scaling " << static_cast<int>(scaling));
                        const PictureFit fit =
                            fitPicture(width, height, picture.width_px, picture.height_px, fourByThree, scaling);
                        const PixelRect& rect = fit.rect;
                        ASSERT_GT(rect.width_px, 0);
                        ASSERT_GT(rect.height_px, 0);
                        ASSERT_GE(rect.x_px, 0);
                        ASSERT_GE(rect.y_px, 0);
                        ASSERT_LE(std::abs((width - rect.width_px) - 2 * rect.x_px), 1);
                        ASSERT_LE(std::abs((height - rect.height_px) - 2 * rect.y_px), 1);
                        const bool fitsOnce = width >= picture.width_px && height >= picture.height_px;
                        if (scaling == Scaling::integer && fitsOnce) {
                            ASSERT_EQ(rect.width_px % picture.width_px, 0);
                            ASSERT_EQ(rect.height_px % picture.height_px, 0);
                            if (!fourByThree) {
                                ASSERT_EQ(rect.width_px / picture.width_px, rect.height_px / picture.height_px);
                            }
                            continue;
                        }
                        ASSERT_TRUE(rect.width_px == width || rect.height_px == height);
                        const long long shapeAcross = fourByThree ? 4 : picture.width_px;
                        const long long shapeDown = fourByThree ? 3 : picture.height_px;
                        // Within one pixel of the shape in either direction.
                        ASSERT_LE(std::llabs(shapeDown * rect.width_px - shapeAcross * rect.height_px),
                                  std::max(shapeAcross, shapeDown));
                        if (scaling != Scaling::sharp) {
                            ASSERT_TRUE(fit.direct);
                            continue;
                        }
                        ASSERT_GE(fit.wholeX, 1);
                        ASSERT_GE(fit.wholeY, 1);
                        ASSERT_TRUE(fit.wholeX == 1 || fit.wholeX * picture.width_px <= rect.width_px);
                        ASSERT_TRUE(fit.wholeY == 1 || fit.wholeY * picture.height_px <= rect.height_px);
                        if (fourByThree) {
                            ASSERT_GT((fit.wholeX + 1) * picture.width_px, rect.width_px);
                            ASSERT_GT((fit.wholeY + 1) * picture.height_px, rect.height_px);
                        } else {
                            ASSERT_EQ(fit.wholeX, fit.wholeY);
                        }
                        ASSERT_EQ(fit.direct, fit.wholeX * picture.width_px == rect.width_px &&
                                                  fit.wholeY * picture.height_px == rect.height_px);
                    }
                }
            }
        }
    }
}

// The window's full redraw paints the bars and the picture and nothing twice: every output
// pixel must belong to exactly one of them.
TEST(BarsAround, WithThePictureCoverEveryOutputPixelOnce)
{
    struct Case {
        int output_w, output_h;
        PixelRect rect;
    };
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},                           // no bars
        {1600, 960, {160, 0, 1280, 960}},                         // beside
        {1280, 1024, {0, 32, 1280, 960}},                         // above and below
        {1001, 757, {0, 3, 1001, 751}},   {20, 10, {3, 2, 5, 4}}, // on all four sides
    };
    for (const Case& c : cases) {
        std::vector<int> cover(static_cast<std::size_t>(c.output_w * c.output_h), 0);
        const auto paint = [&](const PixelRect& r) {
            for (int y = r.y_px; y < r.y_px + r.height_px; ++y) {
                for (int x = r.x_px; x < r.x_px + r.width_px; ++x) {
                    ASSERT_TRUE(x >= 0 && x < c.output_w && y >= 0 && y < c.output_h) << x << "," << y;
                    ++cover[static_cast<std::size_t>(y * c.output_w + x)];
                }
            }
        };
        paint(c.rect);
        const Bars bars = barsAround(c.rect, c.output_w, c.output_h);
        for (int bar = 0; bar < bars.count; ++bar) {
            EXPECT_GT(bars.rects[bar].width_px * bars.rects[bar].height_px, 0);
            paint(bars.rects[bar]);
        }
        for (std::size_t at = 0; at < cover.size(); ++at) {
            ASSERT_EQ(cover[at], 1) << c.output_w << "x" << c.output_h << " pixel " << at;
        }
    }
}

TEST(LargestWholeScale, FitsTheUsableDesktop)
{
    struct ScaleCase {
        int usableWidth_px;
        int usableHeight_px;
        int expected;
    };
    const ScaleCase cases[] = {
        {1280, 1024, 2}, {1920, 1040, 2}, {1366, 728, 1}, {2560, 1400, 2},
        {3840, 2160, 4}, {1280, 959, 1},  {600, 400, 1},  {0, 0, 1},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(largestWholeScale(c.usableWidth_px, c.usableHeight_px), c.expected)
            << c.usableWidth_px << "x" << c.usableHeight_px;
    }
}

} // namespace
} // namespace pwisp
