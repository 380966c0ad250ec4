// How fast the span fill and the circle are on the largest screen: a whole-screen fill next to a
// memset of the same buffer (the floor no fill can beat), a comb of one-pixel runs (the worst
// case for the seed stack), and one peg as the board draws it. The fills also report the most
// heap they held at once (fill_heap_bytes): the seed stack must stay bounded by the picture's
// width, not grow with its area.
#include "display_profile.h"
#include "heap_meter.h"
#include "raster.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>

namespace pwisp {
namespace {

constexpr std::uint8_t kInk = 4;

void BM_MemsetFullScreen(benchmark::State& state)
{
    FrameBuffer frame(kProfile12.width_px, kProfile12.height_px);
    for (auto _ : state) {
        std::memset(frame.rows(0, frame.height()), kInk, frame.pixels().size());
        benchmark::DoNotOptimize(frame.row(0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetFullScreen);

// Fills a fresh copy of picture from start once per iteration, timing only the fill, and
// reports the most heap one fill held.
void fillCopies(benchmark::State& state, const FrameBuffer& picture, PixelPoint start)
{
    FrameBuffer frame = picture;
    std::size_t heap_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame = picture;
        startHeapMeter();
        state.ResumeTiming();
        floodFillRuns(frame, start, kInk);
        benchmark::DoNotOptimize(frame.row(0));
        heap_bytes = std::max(heap_bytes, heapPeakSinceStart());
    }
    state.counters["fill_heap_bytes"] = static_cast<double>(heap_bytes);
}

void BM_FloodFillFullScreen(benchmark::State& state)
{
    fillCopies(state, FrameBuffer(kProfile12.width_px, kProfile12.height_px), {320, 240});
}
BENCHMARK(BM_FloodFillFullScreen)->Unit(benchmark::kMicrosecond);

void BM_FloodFillOnePixelComb(benchmark::State& state)
{
    // Teeth in the fill colour on every other column, joined only along the bottom row: every
    // gap is a run of one pixel on every row, and the fill must walk down each of them.
    FrameBuffer comb(kProfile12.width_px, kProfile12.height_px);
    for (int x = 1; x < comb.width(); x += 2) {
        drawBoxFilled(comb, {x, 0}, {x, comb.height() - 2}, kInk);
    }
    fillCopies(state, comb, {0, 0});
}
BENCHMARK(BM_FloodFillOnePixelComb)->Unit(benchmark::kMicrosecond);

void BM_Peg(benchmark::State& state)
{
    // World radius 20 is 13 pixels in profile 12: the outline, then the fill from its centre.
    FrameBuffer frame(kProfile12.width_px, kProfile12.height_px);
    const PixelPoint centre{200, 200};
    std::uint8_t color = 1;
    for (auto _ : state) {
        color = static_cast<std::uint8_t>(color % 15 + 1); // a new colour each time, so it refills
        drawCircleOutline(frame, centre, 13, kProfile12.circleAspect, color);
        floodFillRuns(frame, centre, color);
        benchmark::DoNotOptimize(frame.row(0));
    }
}
BENCHMARK(BM_Peg);

} // namespace
} // namespace pwisp
