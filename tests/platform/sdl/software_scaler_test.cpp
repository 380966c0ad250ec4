// The window's software scaler: its per-axis maps for nearest, integer and sharp scaling, the
// output spans a changed part of the picture reaches, and that a block drawn on its own matches
// the same pixels of a whole redraw (what a partial present relies on).
#include "software_scaler.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pwisp {
namespace {

// Checks the scaler in layers. mapOf turns each AxisCase of a table into an AxisMap, and two
// parametrised tests check the rules a map keeps: indexes in order and in range, blends only
// between neighbouring source pixels, and even widths, which coverage adds up. Further tests take
// the rectangle from fitPicture through scaleMaps, and hold outputSpan against a search of whole
// maps. The last test runs scaleBlock over several blocks and compares each pixel with
// readThroughMaps, so it takes the maps as given and tests how they are applied.
enum class Kind { nearest, sharp };

// One axis to scale. whole reaches only sharpAxis; mapOf leaves it out for Kind::nearest, so the 2
// in integer_320_twice does not shape that map.
struct AxisCase {
    const char* name;
    Kind kind;
    int source_px;
    int whole;
    int output_px;
};

AxisMap mapOf(const AxisCase& c)
{
    return c.kind == Kind::nearest ? nearestAxis(c.source_px, c.output_px)
                                   : sharpAxis(c.source_px, c.whole, c.output_px);
}

// Per source pixel, how much of the output it fills, in 256ths of an output pixel.
std::vector<long long> coverage(const AxisMap& map, int source_px)
{
    // Starts at zero for each source pixel, so one that no output pixel reads stays 0 and can be
    // told apart.
    std::vector<long long> filled(static_cast<std::size_t>(source_px), 0);
    for (int at = 0; at < map.output_px(); ++at) {
        const auto index = static_cast<std::size_t>(at);
        const int share = map.secondShare[index];
        // Every output pixel hands out kFullShare in total: with 256 as the full share, a share of
        // 64 gives 192 to first and 64 to second. At share 0 the second index is still used, to
        // add nothing, so it must be in range too.
        filled[static_cast<std::size_t>(map.first[index])] += kFullShare - share;
        filled[static_cast<std::size_t>(map.second[index])] += share;
    }
    return filled;
}

class AxisMapTest : public testing::TestWithParam<AxisCase> {};

TEST_P(AxisMapTest, CoversTheRectangleInOrderReadingEverySourcePixel)
{
    const AxisCase c = GetParam();
    const AxisMap map = mapOf(c);
    // Asserted rather than expected, because the loops below read all three vectors with one index
    // and would run past the end of a shorter one.
    ASSERT_EQ(map.output_px(), c.output_px);
    ASSERT_EQ(map.second.size(), map.first.size());
    ASSERT_EQ(map.secondShare.size(), map.first.size());
    EXPECT_EQ(map.first.front(), 0);
    // With both ends pinned and no step back allowed in between, every first index has to lie in
    // 0..source_px - 1.
    EXPECT_EQ(map.first.back(), c.source_px - 1);
    for (int at = 0; at < c.output_px; ++at) {
        const auto index = static_cast<std::size_t>(at);
        ASSERT_GE(map.first[index], 0) << "output " << at;
        ASSERT_LT(map.second[index], c.source_px) << "output " << at;
        ASSERT_LE(map.secondShare[index], kFullShare) << "output " << at;
        if (at > 0) {
            ASSERT_GE(map.first[index], map.first[index - 1]) << "output " << at << " steps back";
        }
    }
    // A shrinking nearest map must drop pixels: 300 output pixels that read one source pixel each
    // cannot show all 480. So unseen source pixels count as a failure only when the output is at
    // least as large as the source.
    if (c.output_px >= c.source_px) {
        const std::vector<long long> filled = coverage(map, c.source_px);
        for (std::size_t pixel = 0; pixel < filled.size(); ++pixel) {
            EXPECT_GT(filled[pixel], 0) << "source pixel " << pixel << " never shown";
        }
    }
}

TEST_P(AxisMapTest, BlendsOnlyAtEdgesAtMostOnceEachWithEvenPixelWidths)
{
    const AxisCase c = GetParam();
    const AxisMap map = mapOf(c);
    // Slot i counts the blends across the edge between source pixels i - 1 and i. Slot 0 stays 0,
    // as nothing lies before the first pixel.
    std::vector<int> blendsAtEdge(static_cast<std::size_t>(c.source_px), 0);
    for (std::size_t at = 0; at < map.first.size(); ++at) {
        const int share = map.secondShare[at];
        // At either end of the range the output pixel shows a single source pixel, so it is no
        // blend and the rules below do not apply.
        if (share == 0 || share == kFullShare) {
            continue;
        }
        ASSERT_EQ(c.kind, Kind::sharp) << "nearest blended output " << at;
        ASSERT_EQ(map.second[at], map.first[at] + 1) << "output " << at << " blends pixels that do not touch";
        // Counted under the right-hand pixel of the pair. Two blends at one edge would smear it
        // over two output pixels instead of one.
        ++blendsAtEdge[static_cast<std::size_t>(map.second[at])];
    }
    for (std::size_t edge = 0; edge < blendsAtEdge.size(); ++edge) {
        EXPECT_LE(blendsAtEdge[edge], 1) << "edge before source pixel " << edge;
    }
    // Nearest is left out because its widths differ by whole output pixels: 640 to 1001 shows some
    // source pixels once and others twice. For sharp 400 to 960, even is 256 * 960 / 400 = 614.4,
    // so a pixel may fill 614 or 615.
    if (c.kind == Kind::sharp && c.output_px >= c.source_px) {
        // Every source pixel fills output_px / source_px of the output, give or take the
        // rounding of the two blended pixels at its edges.
        const double even = static_cast<double>(kFullShare) * c.output_px / c.source_px;
        const std::vector<long long> filled = coverage(map, c.source_px);
        for (std::size_t pixel = 0; pixel < filled.size(); ++pixel) {
            EXPECT_NEAR(static_cast<double>(filled[pixel]), even, 1.0) << "source pixel " << pixel << " width";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, AxisMapTest,
                         testing::Values(AxisCase{"nearest_640_to_1001", Kind::nearest, 640, 1, 1001},
                                         AxisCase{"nearest_350_to_751", Kind::nearest, 350, 1, 751},
                                         AxisCase{"nearest_shrinks_480_to_300", Kind::nearest, 480, 1, 300},
                                         AxisCase{"integer_320_twice", Kind::nearest, 320, 2, 640},
                                         AxisCase{"sharp_400_by_2_to_960", Kind::sharp, 400, 2, 960},
                                         AxisCase{"sharp_350_by_2_to_757", Kind::sharp, 350, 2, 757},
                                         AxisCase{"sharp_200_by_4_to_999", Kind::sharp, 200, 4, 999},
                                         AxisCase{"sharp_640_by_1_to_1001", Kind::sharp, 640, 1, 1001},
                                         AxisCase{"sharp_640_exactly_twice", Kind::sharp, 640, 2, 1280},
                                         AxisCase{"sharp_shrinks_480_to_300", Kind::sharp, 480, 1, 300}),
                         [](const testing::TestParamInfo<AxisCase>& param) { return std::string(param.param.name); });

TEST(IntegerScaling, EverySourcePixelBecomesExactlyThatManyOutputPixels)
{
    for (const int times : {1, 2, 3}) {
        // nearestAxis gets the two sizes and no factor, so the even repeat has to come out of its
        // own arithmetic: at 3 times, 960 output pixels, three for each of 320.
        const AxisMap map = nearestAxis(320, 320 * times);
        std::vector<int> shown(320, 0);
        for (std::size_t at = 0; at < map.first.size(); ++at) {
            ASSERT_EQ(map.secondShare[at], 0);
            ++shown[static_cast<std::size_t>(map.first[at])];
        }
        for (std::size_t pixel = 0; pixel < shown.size(); ++pixel) {
            ASSERT_EQ(shown[pixel], times) << times << "x, source pixel " << pixel;
        }
    }
}

TEST(ScaleMaps, FollowTheFittedRectangleForEveryScaling)
{
    struct Case {
        int output_w, output_h, picture_w, picture_h;
        bool fourByThree;
        Scaling scaling;
        bool blends; // whether any output pixel mixes two source pixels
    };
    const Case cases[] = {
        {1280, 960, 640, 480, true, Scaling::sharp, false}, // exactly twice: crisp
        {1280, 960, 640, 400, true, Scaling::sharp, true},  // the text screen, 2.4 rows a row
        {1001, 757, 640, 350, true, Scaling::sharp, true},
        {1001, 757, 640, 350, true, Scaling::nearest, false},
        {1280, 1024, 320, 200, true, Scaling::integer, false},
        {500, 400, 640, 480, true, Scaling::integer, false}, // too small: integer shrinks as nearest
    };
    for (const Case& c : cases) {
        // The maps are sized to the fitted rectangle, not to the output, which may be larger and
        // leave bars.
        const PictureFit fit = fitPicture(c.output_w, c.output_h, c.picture_w, c.picture_h, c.fourByThree, c.scaling);
        const ScaleMaps maps = scaleMaps(fit, c.picture_w, c.picture_h, c.scaling);
        const std::string name = std::to_string(c.picture_w) + "x" + std::to_string(c.picture_h) + " in " +
                                 std::to_string(c.output_w) + "x" + std::to_string(c.output_h);
        EXPECT_EQ(maps.across.output_px(), fit.rect.width_px) << name;
        EXPECT_EQ(maps.down.output_px(), fit.rect.height_px) << name;
        bool blends = false;
        // A blend on either axis is enough. For 640x400 in 1280x960 the columns are exactly
        // doubled, and the mixing comes from the rows alone.
        for (const AxisMap* map : {&maps.across, &maps.down}) {
            for (const std::uint16_t share : map->secondShare) {
                blends = blends || (share != 0 && share != kFullShare);
            }
        }
        EXPECT_EQ(blends, c.blends) << name;
    }
}

TEST(OutputSpan, HoldsExactlyTheOutputPixelsThatReadTheSourceSpan)
{
    // Covers stretched nearest, two sharp maps with blended edges, and a shrinking map in which
    // some source pixels are read by no output pixel.
    const AxisMap maps[] = {nearestAxis(640, 1001), sharpAxis(400, 2, 960), sharpAxis(350, 2, 757),
                            nearestAxis(480, 300)};
    struct Span {
        int first, last;
    };
    for (const AxisMap& map : maps) {
        // Recovers the source size from the map itself, relying on the last output pixel having
        // the last source pixel as its first.
        const int source_px = map.first.back() + 1;
        for (const Span span :
             {Span{0, 0}, Span{5, 5}, Span{17, 33}, Span{source_px - 1, source_px - 1}, Span{0, source_px - 1}}) {
            // The source span includes its last pixel, while the result stops before end. If no
            // output pixel reads the span, the result has to be empty.
            const OutputSpan got = outputSpan(map, span.first, span.last);
            for (int at = 0; at < map.output_px(); ++at) {
                const auto index = static_cast<std::size_t>(at);
                const bool readsFirst = map.first[index] >= span.first && map.first[index] <= span.last;
                // second counts only when it has a share. Source pixel 5 on its own thus also
                // reaches a blended output pixel whose first is 4, which would keep a stale colour
                // if the span left it out.
                const bool readsSecond =
                    map.secondShare[index] != 0 && map.second[index] >= span.first && map.second[index] <= span.last;
                const bool inside = at >= got.begin && at < got.end;
                ASSERT_EQ(inside, readsFirst || readsSecond)
                    << "output " << at << " of " << map.output_px() << ", source " << span.first << ".." << span.last;
            }
        }
    }
}

TEST(BlendXrgb, KeepsEndsExactAndMixesEachChannel)
{
    // The channel sums are odd, so the half-way case also fixes the rounding: 0xFF + 0xAA is 425,
    // and half of it must come out as 212 (0xD4), not 213.
    const std::uint32_t yellow = 0xFFFFFF55U;
    const std::uint32_t red = 0xFFAA0000U;
    EXPECT_EQ(blendXrgb(yellow, red, 0), yellow);
    EXPECT_EQ(blendXrgb(yellow, red, kFullShare), red);
    // Mixing a colour with itself must not lose a step to rounding, or flat areas would show faint
    // lines at blended edges.
    EXPECT_EQ(blendXrgb(red, red, 77), red);
    // Half and half: (0xFF + 0xAA) / 2, (0xFF + 0) / 2, (0x55 + 0) / 2, alpha kept.
    EXPECT_EQ(blendXrgb(yellow, red, kFullShare / 2), 0xFFD47F2AU);
}

// Output pixel (x, y) read straight from the maps, one pixel at a time: what every faster path
// of scaleBlock must give.
std::uint32_t readThroughMaps(const std::vector<std::uint32_t>& source, int width_px, const ScaleMaps& maps, int x,
                              int y)
{
    const auto across = static_cast<std::size_t>(x);
    const auto down = static_cast<std::size_t>(y);
    // Gives one source row's colour at column x, blended across.
    const auto pixelOf = [&](int row) {
        const auto at = [&](int column) {
            return source[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_px) +
                          static_cast<std::size_t>(column)];
        };
        const unsigned share = maps.across.secondShare[across];
        const std::uint32_t left = at(maps.across.first[across]);
        return share == 0 ? left : blendXrgb(left, at(maps.across.second[across]), share);
    };
    // Across first, then down. Each blend rounds, so the order is part of the exact result that
    // scaleBlock has to match.
    const unsigned share = maps.down.secondShare[down];
    const std::uint32_t upper = pixelOf(maps.down.first[down]);
    return share == 0 ? upper : blendXrgb(upper, pixelOf(maps.down.second[down]), share);
}

TEST(ScaleBlock, EveryBlockMatchesThePixelByPixelReadingOfTheMaps)
{
    constexpr int width_px = 23;
    constexpr int height_px = 17;
    std::vector<std::uint32_t> source(static_cast<std::size_t>(width_px * height_px));
    // A fixed seed gives the same picture on every run, so a failure can be repeated. The unsigned
    // multiplication wraps by definition.
    std::uint32_t seed = 12345U;
    for (std::uint32_t& pixel : source) {
        seed = seed * 1103515245U + 12345U;
        pixel = 0xFF000000U | (seed >> 8U);
    }
    struct Fit {
        int output_w, output_h;
        bool fourByThree;
        Scaling scaling;
        int wholeFactorAcross; // what the across map must report
    };
    // Whole multiples 1 to 5 across (each its own copy loop), a smooth fit, nearest stretches.
    const Fit fits[] = {
        {23, 17, false, Scaling::integer, 1},  {46, 34, false, Scaling::integer, 2},
        {69, 51, false, Scaling::integer, 3},  {92, 68, false, Scaling::integer, 4},
        {115, 85, false, Scaling::integer, 5}, {101, 77, true, Scaling::sharp, 0},
        {101, 77, true, Scaling::nearest, 0},  {92, 69, true, Scaling::sharp, 4},
    };
    // Ranges in output pixels of the fitted picture; the end values are not included.
    struct Block {
        int rowBegin, rowEnd, columnBegin, columnEnd;
    };
    for (const Fit& f : fits) {
        const PictureFit fit = fitPicture(f.output_w, f.output_h, width_px, height_px, f.fourByThree, f.scaling);
        const ScaleMaps maps = scaleMaps(fit, width_px, height_px, f.scaling);
        const int out_w = fit.rect.width_px;
        const int out_h = fit.rect.height_px;
        const std::string name = std::to_string(out_w) + "x" + std::to_string(out_h);
        // A fit that is no whole multiple across reports 0. The 92x69 fit pairs exactly 4 across
        // (92 / 23) with rows that do not divide evenly (69 / 17).
        EXPECT_EQ(maps.across.wholeFactor, f.wholeFactorAcross) << name;
        // Shared by all blocks of one fit, so anything an earlier block leaves in it must not show
        // in a later one.
        ScaleScratch scratch;
        // Blocks that start and end inside a repeated source pixel as well as on its edges.
        for (const Block block : {Block{0, out_h, 0, out_w}, Block{0, 1, 0, 1}, Block{3, 12, 1, out_w - 1},
                                  Block{out_h / 2, out_h, 7, 8}, Block{out_h - 3, out_h, out_w - 9, out_w}}) {
            const int block_w = block.columnEnd - block.columnBegin;
            std::vector<std::uint32_t> part(static_cast<std::size_t>(block_w * (block.rowEnd - block.rowBegin)), 0);
            // The target pointer is the block's own top left corner, not the picture's, and its
            // pitch is in bytes, while the source width is in pixels.
            scaleBlock(source.data(), width_px, maps, block.rowBegin, block.rowEnd, block.columnBegin, block.columnEnd,
                       part.data(), block_w * 4, scratch);
            // x and y stay in picture coordinates for the maps; only the index into part is moved
            // back by the block's start.
            for (int y = block.rowBegin; y < block.rowEnd; ++y) {
                for (int x = block.columnBegin; x < block.columnEnd; ++x) {
                    ASSERT_EQ(part[static_cast<std::size_t>((y - block.rowBegin) * block_w + x - block.columnBegin)],
                              readThroughMaps(source, width_px, maps, x, y))
                        << name << " output (" << x << ", " << y << ") of block from column " << block.columnBegin;
                }
            }
        }
    }
}

} // namespace
} // namespace pwisp
