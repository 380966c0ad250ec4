// The tone generator behind the speaker: renders the player's square wave as 16-bit samples at
// 48000 Hz and ticks the player at exactly 1193180 / 2048 Hz between samples (an integer
// accumulator, so tick boundaries never drift). Band-limited edges, no DC, no clicks.
#pragma once

#include "present/music/music_player.h"

#include <cstdint>
#include <span>

namespace pwisp {

inline constexpr int kSampleRate_hz = 48000;

class SpeakerSynth {
public:
    // Renders out.size() samples, ticking the player as time passes. With muted set the player
    // is ticked exactly the same way and the samples are silence.
    void render(MusicPlayer& player, std::span<std::int16_t> out, bool muted = false);
    // Silence at once (after the player was stopped), without a click on the next tone.
    void reset();

private:
    std::int64_t tickAccumulator_ = 0;
    double phase_ = 0.0;
    double level_ = 0.0;
    double previousInput_ = 0.0;
    double previousOutput_ = 0.0;
};

} // namespace pwisp
