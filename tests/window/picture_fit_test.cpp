// Where the picture lands in the window: the centred 4:3 rectangle and the opening scale.
#include "platform/sdl/picture_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
        {1280, 960, {0, 0, 1280, 960}},       // a whole multiple: no bars
        {1280, 1024, {0, 32, 1280, 960}},     // the test screen: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},   // wide desktop: bars left and right
        {2560, 1440, {320, 0, 1920, 1440}},   // a HiDPI output size
        {799, 600, {0, 0, 799, 599}},         // 599.25 rounds down
        {801, 600, {0, 0, 800, 600}},         // one column spare, centring rounds left
        {1000, 1, {499, 0, 1, 1}},            // a strip still shows a pixel
        {0, 0, {0, 0, 0, 0}},                 // a minimised window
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
