// The helper threads of a whole redraw: every part of every round runs exactly once, on a slot
// of its own, and a shared redraw gives byte for byte the pixels of one scaleBlock call.
#include "picture_fit.h"
#include "scaler_crew.h"
#include "software_scaler.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pwisp {
namespace {

// Rounds back to back, as a redraw's conversion and scaling come, each of another size than the
// last and every other one larger: a helper that finishes the last part of one round is still
// looking for the next part while the caller starts the next round, and must neither take a part
// of the new round through the old round's count nor still be inside a job when run() returns.
// One job for every round and only a few loads between rounds, so that the caller starts the
// next round as fast as it can. The job reads the round from a plain variable the caller writes
// between rounds: ThreadSanitizer (the tsan preset) reports a part still running after run()
// returned as a data race on it, and a part run twice at once as one on its count.
TEST(ScalerCrew, RunsEveryPartOfEveryRoundOnceOnOneSlotAtATime)
{
    constexpr int kRounds = 400'000;
    constexpr int kMostParts = 40;
    // One helper, as in the window: with more, each round is slower and the caller is caught
    // between rounds less often (on this VM a part run twice showed in 1 of 2 runs of the old
    // crew with one helper, 1 of 4 with three).
    ScalerCrew crew(1);
    ASSERT_EQ(crew.slots(), 2);
    std::vector<std::atomic<int>> lastRound(kMostParts);
    std::vector<int> runsOfPart(kMostParts, 0);
    std::vector<std::atomic<int>> busy(static_cast<std::size_t>(crew.slots()));
    std::atomic<int> ran{0};
    std::atomic<int> inside{0};
    std::atomic<int> twice{-1};
    std::atomic<int> overlapped{-1};
    for (auto& round : lastRound) {
        round.store(-1);
    }
    int round = 0;
    const std::function<void(int, int)> job = [&](int part, int slot) {
        inside.fetch_add(1);
        if (busy[static_cast<std::size_t>(slot)].fetch_add(1) != 0) {
            overlapped.store(round);
        }
        if (lastRound[static_cast<std::size_t>(part)].exchange(round) == round) {
            twice.store(round * kMostParts + part);
        }
        ++runsOfPart[static_cast<std::size_t>(part)];
        ran.fetch_add(1);
        busy[static_cast<std::size_t>(slot)].fetch_sub(1);
        inside.fetch_sub(1);
    };
    for (; round < kRounds; ++round) {
        const int parts = round % 2 == 0 ? 2 + round % 5 : 8 + (round / 2) % (kMostParts - 7);
        crew.run(parts, job);
        ASSERT_EQ(inside.load(), 0) << "round " << round << " of " << parts
                                    << " parts: run() returned with a job still running";
        ASSERT_EQ(twice.load(), -1) << "round " << twice.load() / kMostParts << " part " << twice.load() % kMostParts
                                    << " ran twice";
        ASSERT_EQ(overlapped.load(), -1) << "round " << round << ": two parts at once on one slot";
        // No part twice and as many runs as parts: every part once.
        ASSERT_EQ(ran.exchange(0), parts) << "round " << round;
    }
    for (int part = 0; part < kMostParts; ++part) {
        EXPECT_GT(runsOfPart[static_cast<std::size_t>(part)], 0) << "part " << part;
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
