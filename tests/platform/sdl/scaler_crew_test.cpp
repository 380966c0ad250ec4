// The helper threads of a whole redraw: every part of every round runs exactly once, on a slot
// of its own, and a shared redraw gives byte for byte the pixels of one scaleBlock call.
#include "picture_fit.h"
#include "scaler_crew.h"
#include "software_scaler.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pwisp {
namespace {

TEST(ScalerCrew, RunsEveryPartOfEveryRoundOnceOnOneSlotAtATime)
{
    ScalerCrew crew(3);
    ASSERT_EQ(crew.slots(), 4);
    // Rounds one after another, as a redraw's conversion and scaling come: a helper that wakes
    // late for one round must neither miss a part of it nor take one of the next.
    for (int round = 0; round < 2000; ++round) {
        const int parts = 1 + round % 37;
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(parts));
        std::vector<std::atomic<int>> busy(static_cast<std::size_t>(crew.slots()));
        std::atomic<bool> overlapped{false};
        crew.run(parts, [&](int part, int slot) {
            if (busy[static_cast<std::size_t>(slot)].fetch_add(1) != 0) {
                overlapped = true;
            }
            runs[static_cast<std::size_t>(part)].fetch_add(1);
            busy[static_cast<std::size_t>(slot)].fetch_sub(1);
        });
        ASSERT_FALSE(overlapped) << "round " << round;
        for (int part = 0; part < parts; ++part) {
            ASSERT_EQ(runs[static_cast<std::size_t>(part)].load(), 1) << "round " << round << " part " << part;
        }
    }
}

TEST(ScaleBlockShared, GivesThePixelsOfOneWholeScaleBlock)
{
    struct Case {
        int picture_w, picture_h, window_w, window_h;
        Scaling scaling;
    };
    // The whole redraws the window shares out: whole multiples, the sharp fits that blend rows
    // and columns, and nearest stretches.
    const Case cases[] = {
        {640, 480, 1280, 960, Scaling::sharp},   {640, 400, 1280, 960, Scaling::sharp},
        {640, 350, 1280, 960, Scaling::sharp},   {320, 200, 1280, 960, Scaling::sharp},
        {640, 480, 1920, 1440, Scaling::sharp},  {640, 400, 1920, 1080, Scaling::sharp},
        {640, 400, 1001, 757, Scaling::nearest},
    };
    ScalerCrew crew(3);
    for (const Case& c : cases) {
        std::vector<std::uint32_t> source(static_cast<std::size_t>(c.picture_w) *
                                          static_cast<std::size_t>(c.picture_h));
        std::uint32_t seed = 99U;
        for (std::uint32_t& pixel : source) {
            seed = seed * 1103515245U + 12345U;
            pixel = 0xFF000000U | (seed >> 8U);
        }
        const PictureFit fit = fitPicture(c.window_w, c.window_h, c.picture_w, c.picture_h, true, c.scaling);
        const ScaleMaps maps = scaleMaps(fit, c.picture_w, c.picture_h, c.scaling);
        const int out_w = fit.rect.width_px;
        const int out_h = fit.rect.height_px;
        const std::string name = std::to_string(c.picture_w) + "x" + std::to_string(c.picture_h) + " into " +
                                 std::to_string(out_w) + "x" + std::to_string(out_h);
        const std::size_t size = static_cast<std::size_t>(out_w) * static_cast<std::size_t>(out_h);
        std::vector<std::uint32_t> alone(size, 0);
        std::vector<std::uint32_t> shared(size, 0);
        ScaleScratch scratch;
        scaleBlock(source.data(), c.picture_w, maps, 0, out_h, 0, out_w, alone.data(), out_w * 4, scratch);
        std::vector<ScaleScratch> crewScratch;
        // Twice: the second time over the working rows the first one left behind.
        for (int pass = 0; pass < 2; ++pass) {
            scaleBlockShared(crew, crewScratch, source.data(), c.picture_w, maps, 0, out_h, 0, out_w, shared.data(),
                             out_w * 4);
            ASSERT_EQ(shared, alone) << name << " pass " << pass;
        }
    }
}

TEST(ForRowsShared, CoversEveryRowOnceInOrderedRuns)
{
    ScalerCrew crew(2);
    for (const int rows : {1, 2, 7, 200, 480}) {
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(rows));
        forRowsShared(crew, rows, [&](int first, int end) {
            for (int row = first; row < end; ++row) {
                seen[static_cast<std::size_t>(row)].fetch_add(1);
            }
        });
        for (int row = 0; row < rows; ++row) {
            ASSERT_EQ(seen[static_cast<std::size_t>(row)].load(), 1) << rows << " rows, row " << row;
        }
    }
}

} // namespace
} // namespace pwisp
