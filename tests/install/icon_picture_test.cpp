// The icon: the committed PNGs and SVG are what make_icons draws now, and every size shows each
// peg in its colour, its ring closed and the board untouched by the fills.
#include "display_profile.h"
#include "icon_picture.h"
#include "world_window.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <sstream>
#include <string>
#include <vector>

namespace pwisp::icon {
namespace {

const std::filesystem::path kHicolor = std::filesystem::path(PWISP_SOURCE_DIR) / "data/icons/hicolor";

struct DecodedPng {
    int width_px = 0;
    int height_px = 0;
    std::vector<std::uint8_t> rgb;
};

DecodedPng readPng(const std::filesystem::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return decoded;
    }
    image.format = PNG_FORMAT_RGB;
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return decoded;
    }
    decoded.width_px = static_cast<int>(image.width);
    decoded.height_px = static_cast<int>(image.height);
    return decoded;
}

class IconSize : public ::testing::TestWithParam<int> {};

// A stale PNG is the fault this catches: the shapes changed and nobody ran refresh_icons.
TEST_P(IconSize, CommittedPngIsWhatTheToolDraws)
{
    const int size_px = GetParam();
    const std::string folder = std::to_string(size_px) + "x" + std::to_string(size_px);
    const DecodedPng committed = readPng(kHicolor / folder / "apps" / (std::string(kAppId) + ".png"));
    ASSERT_EQ(committed.width_px, size_px);
    ASSERT_EQ(committed.height_px, size_px);

    const FrameBuffer drawn = drawIcon(size_px);
    int differing = 0;
    for (int y = 0; y < size_px; ++y) {
        for (int x = 0; x < size_px; ++x) {
            const Rgb& want = kStandardPalette[drawn.at(x, y)];
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(size_px) + x);
            if (committed.rgb[at] != want.r || committed.rgb[at + 1] != want.g || committed.rgb[at + 2] != want.b) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0) << folder << ": run the refresh_icons target";
}

TEST_P(IconSize, PegsKeepTheirColoursAndRingsAndTheBoardStaysClear)
{
    const int size_px = GetParam();
    const FrameBuffer icon = drawIcon(size_px);
    const int last_px = size_px - 1;
    // A fill that leaked past its outline would repaint the frame or the board between pegs.
    for (const PixelPoint corner :
         {PixelPoint{0, 0}, PixelPoint{last_px, 0}, PixelPoint{0, last_px}, PixelPoint{last_px, last_px}}) {
        EXPECT_EQ(icon.at(corner.x, corner.y), kLightGrey) << "corner " << corner.x << "," << corner.y;
    }
    const int middle_px = toPixels(kDesignSize / 2, size_px);
    EXPECT_EQ(icon.at(middle_px, middle_px), kBoardGrey);

    for (std::size_t i = 0; i < kIconDiscs.size(); ++i) {
        const IconDisc& disc = kIconDiscs[i];
        if (size_px < disc.minSize_px) {
            continue;
        }
        const int x = toPixels(disc.x, size_px);
        const int y = toPixels(disc.y, size_px);
        const int radius_px = toPixels(disc.radius, size_px);
        SCOPED_TRACE("disc at " + std::to_string(disc.x) + "," + std::to_string(disc.y));
        // The marker's middle is under its peg; any other disc is its colour right through.
        const bool covered =
            i + 1 < kIconDiscs.size() && kIconDiscs[i + 1].x == disc.x && kIconDiscs[i + 1].y == disc.y;
        if (!covered) {
            EXPECT_EQ(icon.at(x, y), disc.color);
            EXPECT_EQ(icon.at(x - radius_px / 2, y - radius_px / 2), disc.color);
        }
        EXPECT_EQ(icon.at(x + radius_px, y), disc.color);
        if (disc.ringWidth == 0) {
            continue;
        }
        // Every ring shows at least one pixel, left and right, and ends there: two rings that
        // touched would read as one white blot.
        const int ring_px = ringWidthPixels(disc, size_px);
        EXPECT_GE(ring_px, 1);
        for (const int side : {-1, 1}) {
            EXPECT_EQ(icon.at(x + side * (radius_px + 1), y), disc.ringColor);
            EXPECT_EQ(icon.at(x + side * (radius_px + ring_px), y), disc.ringColor);
            EXPECT_NE(icon.at(x + side * (radius_px + ring_px + 1), y), disc.ringColor);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySize, IconSize, ::testing::ValuesIn(kIconSizes_px),
                         [](const ::testing::TestParamInfo<int>& size) { return std::to_string(size.param) + "px"; });

TEST(IconSvg, CommittedSvgIsWhatTheToolWrites)
{
    std::ifstream file(kHicolor / "scalable/apps" / (std::string(kAppId) + ".svg"), std::ios::binary);
    ASSERT_TRUE(file) << "the scalable icon is missing";
    std::ostringstream committed;
    committed << file.rdbuf();
    EXPECT_EQ(committed.str(), iconSvg()) << "run the refresh_icons target";
}

// The colours are the board's own, written as the palette's RGB.
TEST(IconSvg, UsesTheBoardPaletteColours)
{
    const std::string svg = iconSvg();
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    for (const char* color : {"#AAAAAA", "#555555", "#FFFFFF", "#00AA00", "#AA0000", "#FFFF55", "#000000"}) {
        EXPECT_NE(svg.find(std::string("fill=\"") + color + "\""), std::string::npos) << color;
    }
}

} // namespace
} // namespace pwisp::icon
