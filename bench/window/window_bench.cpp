// What a present costs the window on the CPU, step for step as SdlWindow does it: the changed
// picture rows converted through the palette, the output rows they reach scaled into a 32-bit
// XRGB buffer of the window's size (the window surface), and on a whole redraw the black bars.
#include "picture_convert.h"
#include "picture_fit.h"
#include "scaler_crew.h"
#include "software_scaler.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace pwisp {
namespace {

FrameBuffer boardLikeFrame(int width_px, int height_px)
{
    // Large flat areas with edges, as the board is.
    FrameBuffer frame(width_px, height_px);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            frame.set(x, y, static_cast<std::uint8_t>(((x / 40) + (y / 30)) % 16));
        }
    }
    return frame;
}

void BM_ConvertFrame(benchmark::State& state)
{
    const FrameBuffer frame = boardLikeFrame(640, 480);
    const ArgbTable table = argbTable(kStandardPalette);
    std::vector<std::uint32_t> target(static_cast<std::size_t>(frame.width()) *
                                      static_cast<std::size_t>(frame.height()));
    for (auto _ : state) {
        convertToArgb(frame, table, target.data(), frame.width() * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertFrame)->Unit(benchmark::kMicrosecond);

// One present. Arguments: the picture's width and height, the window's width and height, how
// many picture rows changed from row 16 on (0: a whole redraw, bars included), and the helper
// threads that share a whole redraw with the caller (-1: as many as the window uses, one). Timed on
// the clock, as the helpers' work is not on the calling thread's CPU time.
void BM_Present(benchmark::State& state)
{
    const int pictureWidth_px = static_cast<int>(state.range(0));
    const int pictureHeight_px = static_cast<int>(state.range(1));
    const int windowWidth_px = static_cast<int>(state.range(2));
    const int windowHeight_px = static_cast<int>(state.range(3));
    const int changedRows = static_cast<int>(state.range(4));
    const int helpers = state.range(5) < 0 ? ScalerCrew::defaultHelpers() : static_cast<int>(state.range(5));
    const bool whole = changedRows == 0;

    const FrameBuffer frame = boardLikeFrame(pictureWidth_px, pictureHeight_px);
    const ArgbTable table = argbTable(kStandardPalette);
    const auto width = static_cast<std::size_t>(pictureWidth_px);
    std::vector<std::uint32_t> xrgb(width * static_cast<std::size_t>(pictureHeight_px));
    convertToArgb(frame, table, xrgb.data(), pictureWidth_px * 4);
    const PictureFit fit =
        fitPicture(windowWidth_px, windowHeight_px, pictureWidth_px, pictureHeight_px, true, Scaling::sharp);
    const ScaleMaps maps = scaleMaps(fit, pictureWidth_px, pictureHeight_px, Scaling::sharp);
    const int firstRow = whole ? 0 : 16;
    const int lastRow = whole ? pictureHeight_px - 1 : std::min(pictureHeight_px, 16 + changedRows) - 1;
    const OutputSpan rows = outputSpan(maps.down, firstRow, lastRow);
    const auto pitch = static_cast<std::ptrdiff_t>(windowWidth_px) * 4;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(windowWidth_px) *
                                      static_cast<std::size_t>(windowHeight_px));
    const Bars bars = barsAround(fit.rect, windowWidth_px, windowHeight_px);
    ScalerCrew crew(helpers);
    std::vector<ScaleScratch> scratch;
    const auto convertRows = [&](int first, int end) {
        for (int row = first; row < end; ++row) {
            convertPixels(frame.row(row), table, xrgb.data() + static_cast<std::size_t>(row) * width, width);
        }
    };
    for (auto _ : state) {
        if (whole) {
            forRowsShared(crew, pictureHeight_px, convertRows);
        } else {
            convertRows(firstRow, lastRow + 1);
        }
        if (whole) {
            for (int bar = 0; bar < bars.count; ++bar) {
                const PixelRect& r = bars.rects[bar];
                for (int y = r.y_px; y < r.y_px + r.height_px; ++y) {
                    std::uint32_t* at = window.data() + static_cast<std::ptrdiff_t>(y) * windowWidth_px + r.x_px;
                    std::fill(at, at + r.width_px, 0xFF000000U);
                }
            }
        }
        std::uint32_t* at =
            window.data() + static_cast<std::ptrdiff_t>(fit.rect.y_px + rows.begin) * windowWidth_px + fit.rect.x_px;
        scaleBlockShared(crew, scratch, xrgb.data(), pictureWidth_px, maps, rows.begin, rows.end, 0,
                         maps.across.output_px(), at, pitch);
        benchmark::ClobberMemory();
    }
    state.counters["output_rows"] = static_cast<double>(rows.end - rows.begin);
    state.counters["threads"] = static_cast<double>(crew.slots());
}
BENCHMARK(BM_Present)
    ->ArgNames({"w", "h", "win_w", "win_h", "rows", "helpers"})
    // Whole redraws: the board, the text screen, the 16-colour EGA board and the CGA board, by
    // the caller alone and shared as the window shares them.
    ->ArgsProduct({{640}, {480}, {1280}, {960}, {0}, {0, 3, -1}})
    ->ArgsProduct({{640}, {400}, {1280}, {960}, {0}, {0, 3, -1}})
    ->ArgsProduct({{640}, {350}, {1280}, {960}, {0}, {0, 3, -1}})
    ->ArgsProduct({{320}, {200}, {1280}, {960}, {0}, {0, 3, -1}})
    ->ArgsProduct({{640}, {480}, {1920}, {1440}, {0}, {0, 3, -1}})
    ->ArgsProduct({{640}, {400}, {1920}, {1080}, {0}, {0, 3, -1}})
    // A title frame or a step of the end message: one text row of 16 picture rows.
    ->Args({640, 400, 1280, 960, 16, -1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pwisp
