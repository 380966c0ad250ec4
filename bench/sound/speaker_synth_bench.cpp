// SpeakerSynth::render for one second of audio in blocks of 512 samples: a high note (the most
// edges per second), a tune of short notes (ticks, fades and edges), silence and muted output.
#include "music_string.h"
#include "speaker_synth.h"

#include <array>
#include <benchmark/benchmark.h>
#include <string_view>

namespace pwisp {
namespace {

constexpr std::size_t kBlock = 512;

void refill(MusicPlayer& player, std::string_view tune)
{
    if (player.queued() > 0) {
        return;
    }
    MusicState state;
    readMusicString(tune, state, [&](const MusicEntry& e) { player.tryAppend(e); });
    player.start();
}

void renderSecond(benchmark::State& bench, std::string_view tune, bool muted)
{
    MusicPlayer player;
    SpeakerSynth synth;
    std::array<std::int16_t, kBlock> block{};
    for (auto _ : bench) {
        for (std::size_t done = 0; done < static_cast<std::size_t>(kSampleRate_hz); done += kBlock) {
            if (!tune.empty()) {
                refill(player, tune);
            }
            synth.render(player, block, muted);
            benchmark::DoNotOptimize(block.data());
        }
    }
    bench.SetItemsProcessed(bench.iterations() * kSampleRate_hz);
}

void highNote(benchmark::State& bench)
{
    renderSecond(bench, "T32 O6 L1 B", false);
}
void shortNotes(benchmark::State& bench)
{
    renderSecond(bench, "MB MN T255 O3 L64 C D E F G A B O4 C D E F G A B", false);
}
void silence(benchmark::State& bench)
{
    renderSecond(bench, "", false);
}
void muted(benchmark::State& bench)
{
    renderSecond(bench, "T32 O6 L1 B", true);
}

BENCHMARK(highNote)->Unit(benchmark::kMicrosecond);
BENCHMARK(shortNotes)->Unit(benchmark::kMicrosecond);
BENCHMARK(silence)->Unit(benchmark::kMicrosecond);
BENCHMARK(muted)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pwisp
