// How fast headless runs go: a game's key loop polls without pause, each empty poll costs one
// virtual millisecond and renders 48 speaker samples, so this bounds how long a scripted
// minute takes; and a full-screen snap, which whole-game scripts take often.
#include "headless_services.h"
#include "png_writer.h"
#include "tracing_services.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sstream>

namespace pwisp {
namespace {

FrontEndOptions waitingScript()
{
    FrontEndOptions options;
    options.script = parseScript("wait 100000", "bench");
    return options;
}

// One virtual second of an idle key loop, with the speaker sounding a beep now and then.
void BM_IdleKeyLoopSecond(benchmark::State& state)
{
    HeadlessServices services(waitingScript());
    for (auto _ : state) {
        services.beep();
        for (int ms = 0; ms < 1000; ++ms) {
            benchmark::DoNotOptimize(services.pollKey());
        }
    }
    state.counters["virtual_s_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleKeyLoopSecond)->Unit(benchmark::kMillisecond);

// The same second with every call traced, as --trace runs do.
void BM_TracedKeyLoopSecond(benchmark::State& state)
{
    HeadlessServices services(waitingScript());
    std::ostringstream out;
    TracingServices tracing(
        services, [&services] { return services.peekSecondsSinceMidnight(); }, out);
    for (auto _ : state) {
        for (int ms = 0; ms < 1000; ++ms) {
            benchmark::DoNotOptimize(tracing.pollKey());
        }
        out.str("");
    }
}
BENCHMARK(BM_TracedKeyLoopSecond)->Unit(benchmark::kMillisecond);

void BM_SnapOf640x480(benchmark::State& state)
{
    FrameBuffer frame(640, 480);
    // A board-like picture: large flat areas with some edges.
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            frame.set(x, y, static_cast<std::uint8_t>(((x / 40) + (y / 30)) % 16));
        }
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "pwisp_bench_snap.png";
    for (auto _ : state) {
        writePng(path, frame, kStandardPalette);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SnapOf640x480)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pwisp
