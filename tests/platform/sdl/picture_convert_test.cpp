// Palette conversion: the sixteen-at-a-time path must give exactly the table's pixels, for every
// length and alignment, and a stray index (16 or more) anywhere must still come out black.
#include "picture_convert.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace pwisp {
namespace {

TEST(ConvertPixels, EqualsTheTableForEveryLengthOffsetAndStrayIndex)
{
    std::array<Rgb, 16> palette{};
    for (std::size_t colour = 0; colour < palette.size(); ++colour) {
        // Every channel of every colour different, so a swapped byte shows.
        const auto value = static_cast<std::uint8_t>(colour * 16);
        palette[colour] = Rgb{value, static_cast<std::uint8_t>(value + 5), static_cast<std::uint8_t>(value + 9)};
    }
    const ArgbTable table = argbTable(palette);
    std::vector<std::uint8_t> indices(200);
    std::uint32_t seed = 7U;
    for (std::uint8_t& index : indices) {
        seed = seed * 1103515245U + 12345U;
        index = static_cast<std::uint8_t>((seed >> 16U) % 16U);
    }
    struct Case {
        std::size_t offset;
        std::size_t count;
        int strayAt; // where an index of 16 or more goes, or -1
    };
    const Case cases[] = {{0, 0, -1},  {0, 15, -1}, {0, 16, -1}, {3, 17, -1}, {1, 160, -1},
                          {0, 64, 40}, {0, 64, 0},  {5, 48, 47}, {0, 33, 32}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> row(indices.begin() + static_cast<std::ptrdiff_t>(c.offset),
                                      indices.begin() + static_cast<std::ptrdiff_t>(c.offset + c.count));
        if (c.strayAt >= 0) {
            row[static_cast<std::size_t>(c.strayAt)] = 200;
        }
        std::vector<std::uint32_t> out(c.count + 1, 0xDEADBEEFU);
        convertPixels(row.data(), table, out.data(), c.count);
        for (std::size_t x = 0; x < c.count; ++x) {
            ASSERT_EQ(out[x], table[row[x]]) << "count " << c.count << " pixel " << x;
        }
        EXPECT_EQ(out[c.count], 0xDEADBEEFU) << "wrote past " << c.count << " pixels";
        if (c.strayAt >= 0) {
            EXPECT_EQ(out[static_cast<std::size_t>(c.strayAt)], 0xFF000000U);
        }
    }
}

} // namespace
} // namespace pwisp
