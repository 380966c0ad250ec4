// The cost of a new picture in the window: colour indices to ARGB through the palette, and the
// same into a locked streaming texture of SDL's software renderer, for the 640x480 screen.
#include "platform/sdl/picture_convert.h"
#include "platform/sdl/picture_fit.h"
#include "platform/sdl/software_scaler.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace pwisp {
namespace {

FrameBuffer boardLikeFrame()
{
    // Large flat areas with edges, as the board is.
    FrameBuffer frame(640, 480);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            frame.set(x, y, static_cast<std::uint8_t>(((x / 40) + (y / 30)) % 16));
        }
    }
    return frame;
}

void BM_ConvertFrame(benchmark::State& state)
{
    const FrameBuffer frame = boardLikeFrame();
    const ArgbTable table = argbTable(kStandardPalette);
    std::vector<std::uint32_t> target(static_cast<std::size_t>(frame.width()) * static_cast<std::size_t>(frame.height()));
    for (auto _ : state) {
        convertToArgb(frame, table, target.data(), frame.width() * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertFrame)->Unit(benchmark::kMicrosecond);

void BM_ConvertAndUploadSoftwareRenderer(benchmark::State& state)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                   SDL_TEXTUREACCESS_STREAMING, 640, 480)
                                               : nullptr;
    if (texture == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const FrameBuffer frame = boardLikeFrame();
    for (auto _ : state) {
        // The palette table is made afresh per upload, as the window does.
        const ArgbTable table = argbTable(kStandardPalette);
        void* pixels = nullptr;
        int pitch_bytes = 0;
        SDL_LockTexture(texture, nullptr, &pixels, &pitch_bytes);
        convertToArgb(frame, table, pixels, pitch_bytes);
        SDL_UnlockTexture(texture);
        benchmark::ClobberMemory();
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_ConvertAndUploadSoftwareRenderer)->Unit(benchmark::kMicrosecond);

// What a present costs now: the changed rows converted and scaled on the CPU into a window-sized
// XRGB buffer. Arguments: picture height (480 board, 400 text screen), and how many picture rows
// changed (the whole picture, or one text row of 16 as a title frame changes).
void BM_ScaleChangedRows(benchmark::State& state)
{
    const int pictureHeight_px = static_cast<int>(state.range(0));
    const int changedRows = static_cast<int>(state.range(1));
    constexpr int kWindowWidth_px = 1280;
    constexpr int kWindowHeight_px = 960;
    FrameBuffer frame = boardLikeFrame();
    frame.resize(640, pictureHeight_px);
    const ArgbTable table = argbTable(kStandardPalette);
    std::vector<std::uint32_t> source(static_cast<std::size_t>(640) * static_cast<std::size_t>(pictureHeight_px));
    convertToArgb(frame, table, source.data(), 640 * 4);
    const PictureFit fit = fitPicture(kWindowWidth_px, kWindowHeight_px, 640, pictureHeight_px, true, Scaling::sharp);
    const ScaleMaps maps = scaleMaps(fit, 640, pictureHeight_px, Scaling::sharp);
    const OutputSpan rows = outputSpan(maps.down, 16, 16 + changedRows - 1);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(kWindowWidth_px) * kWindowHeight_px);
    ScaleScratch scratch;
    for (auto _ : state) {
        convertToArgb(frame, table, source.data(), 640 * 4);
        scaleBlock(source.data(), 640, maps, rows.begin, rows.end, 0, maps.across.output_px(), window.data(),
                   static_cast<std::ptrdiff_t>(kWindowWidth_px) * 4, scratch);
        benchmark::ClobberMemory();
    }
    state.counters["output_rows"] = static_cast<double>(rows.end - rows.begin);
}
BENCHMARK(BM_ScaleChangedRows)
    ->Args({480, 480})
    ->Args({400, 384})
    ->Args({400, 16})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pwisp
