// The audio worklet's speaker: the replica of the game's player and tone generator, built as a
// WebAssembly module of its own (speaker.wasm, no runtime, no imports) that speaker-worklet.js
// instantiates in the audio thread. These exports are the whole contract with that file; each
// names the worklet's code that calls it. The page's thread never runs this module.
#include "speaker_replica.h"

#include <array>
#include <cstdint>
#include <emscripten.h>
#include <span>

namespace {

// An AudioWorklet's render quantum is 128 samples; a larger one is rendered in turns.
constexpr std::size_t kMostSamples = 1024;

pwisp::SpeakerReplica replica;
std::array<std::int16_t, kMostSamples> rendered{};
std::array<float, kMostSamples> played{};

} // namespace

extern "C" {

// Speaker's constructor: where render leaves the samples, as 32-bit floats in -1..1.
EMSCRIPTEN_KEEPALIVE float* pwisp_speaker_samples()
{
    return played.data();
}

// Speaker.port.onmessage: one change to the player from the page (page.speakerOps), the four
// numbers as the page's C++ wrote them. 0 when the replica had no room left for it.
EMSCRIPTEN_KEEPALIVE int pwisp_speaker_post(int code, double at_samples, int ticks, int frequency_hz)
{
    if (code < 0 || code > static_cast<int>(pwisp::SpeakerOp::unmute)) {
        return 0;
    }
    const pwisp::MusicEntry entry{frequency_hz > 0 ? pwisp::MusicEntryKind::sound : pwisp::MusicEntryKind::gap,
                                  static_cast<std::uint16_t>(ticks), static_cast<std::uint16_t>(frequency_hz)};
    return replica.post({static_cast<pwisp::SpeakerOp>(code), static_cast<std::int64_t>(at_samples), entry}) ? 1 : 0;
}

// Speaker.process: whether there is anything to render (otherwise the output stays silent and
// nothing here runs).
EMSCRIPTEN_KEEPALIVE int pwisp_speaker_busy()
{
    return replica.busy() ? 1 : 0;
}

// Speaker.process: the next count samples (at most kMostSamples) into pwisp_speaker_samples();
// 0 once the sound has died away and nothing more is posted.
EMSCRIPTEN_KEEPALIVE int pwisp_speaker_render(int count)
{
    const auto samples = static_cast<std::size_t>(count < 0 ? 0 : count) % (kMostSamples + 1);
    const std::span<std::int16_t> out(rendered.data(), samples);
    const bool busy = replica.render(out);
    for (std::size_t i = 0; i < samples; ++i) {
        played[i] = static_cast<float>(rendered[i]) / 32768.0F;
    }
    return busy ? 1 : 0;
}

} // extern "C"
