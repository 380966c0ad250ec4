// World-to-pixel mapping, checked against the telling values in all three profiles.
#include "display_profile.h"
#include "world_window.h"

#include <array>
#include <gtest/gtest.h>

namespace pwisp {
namespace {

// World x runs from 1 to 1000 and y from -105 to 145, spread over pixels 0 to width - 1 and 0 to
// height - 1. World y points up and pixel y down, so 145 is the top row.
WorldWindow boardWindow(const DisplayProfile& profile)
{
    return WorldWindow(1.0F, -105.0F, 1000.0F, 145.0F, profile.width_px, profile.height_px);
}

struct MappingCase {
    float world = 0.0F;
    // Indexed by position in kDisplayProfiles, so the order must match that list.
    std::array<int, 3> pixel{}; // profiles 12, 9, 1
};

TEST(WorldWindow, BoardWindowMapsTheTellingValuesInEveryProfile)
{
    // Results are rounded to nearest: 125 gives 124 * 639 / 999 = 79.3, so 79, and in profile 1 it
    // gives 124 * 319 / 999 = 39.6, so 40.
    const std::array<MappingCase, 4> columns{{
        {1.0F, {0, 0, 0}},
        {125.0F, {79, 79, 40}},
        {800.0F, {511, 511, 255}},
        {1000.0F, {639, 639, 319}},
    }};
    const std::array<MappingCase, 4> rows{{
        {145.0F, {0, 0, 0}},
        {100.0F, {86, 63, 36}},
        {25.0F, {230, 168, 96}},
        {-105.0F, {479, 349, 199}},
    }};
    for (std::size_t p = 0; p < kDisplayProfiles.size(); ++p) {
        const WorldWindow window = boardWindow(kDisplayProfiles[p]);
        for (const MappingCase& c : columns) {
            // The other coordinate is just some value inside the window, since each axis is mapped
            // on its own.
            EXPECT_EQ(window.toPixel(c.world, 20.0F).x, c.pixel[p])
                << "profile " << kDisplayProfiles[p].code << " x " << c.world;
        }
        for (const MappingCase& c : rows) {
            EXPECT_EQ(window.toPixel(500.0F, c.world).y, c.pixel[p])
                << "profile " << kDisplayProfiles[p].code << " y " << c.world;
        }
    }
}

TEST(WorldWindow, RadiusUsesTheHorizontalFactorOnly)
{
    // Profiles 12 and 9 agree because they are equally wide, although their heights differ. A
    // radius of 20 gives 20 * 639 / 999 = 12.8, so 13, and 6.4, so 6, in profile 1.
    const std::array<MappingCase, 4> radii{{
        {3.0F, {2, 2, 1}},
        {20.0F, {13, 13, 6}},
        {25.0F, {16, 16, 8}},
        {27.0F, {17, 17, 9}},
    }};
    for (std::size_t p = 0; p < kDisplayProfiles.size(); ++p) {
        const WorldWindow window = boardWindow(kDisplayProfiles[p]);
        for (const MappingCase& c : radii) {
            EXPECT_EQ(window.radiusToPixels(c.world), c.pixel[p])
                << "profile " << kDisplayProfiles[p].code << " r " << c.world;
        }
    }
}

TEST(WorldWindow, CornerOrderDoesNotMatterAndOffScreenPointsAreKept)
{
    const WorldWindow straight(1.0F, -105.0F, 1000.0F, 145.0F, 640, 480);
    const WorldWindow swapped(1000.0F, 145.0F, 1.0F, -105.0F, 640, 480);
    // Here only the y values are exchanged, while the window above exchanges both corners.
    const WorldWindow crossed(1.0F, 145.0F, 1000.0F, -105.0F, 640, 480);
    for (const auto& [x, y] :
         std::array<std::pair<float, float>, 4>{{{1, 145}, {437.5F, 12.25F}, {-200, 300}, {1200, -150}}}) {
        EXPECT_EQ(swapped.toPixel(x, y), straight.toPixel(x, y));
        EXPECT_EQ(crossed.toPixel(x, y), straight.toPixel(x, y));
    }
    // Points outside the window must map outside the picture and not be clamped to its edge, which
    // would distort shapes that are partly off screen. For example, x 1200 lands near pixel 767.
    EXPECT_LT(straight.toPixel(-200, 300).x, 0);
    EXPECT_LT(straight.toPixel(-200, 300).y, 0);
    EXPECT_GT(straight.toPixel(1200, -150).x, 639);
}

} // namespace
} // namespace pwisp
