// The tone generator behind the speaker: renders the player's square wave as 16-bit samples at
// 48000 Hz and ticks the player at exactly 1193180 / 2048 Hz between samples (an integer
// accumulator, so tick boundaries never drift). Band-limited edges, no DC, no clicks.
#pragma once

#include "music_player.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pwisp {

inline constexpr int kSampleRate_hz = 48000;

class SpeakerSynth {
public:
    // Samples leave kEdgeReach after they are made, so a band-limited edge can reach that far
    // back into samples not yet handed out: the half width of an edge, in samples.
    static constexpr int kEdgeReach = 8;

    SpeakerSynth();
    // Renders out.size() samples, ticking the player as time passes. With muted set the player
    // is ticked exactly the same way and the samples are silence.
    void render(MusicPlayer& player, std::span<std::int16_t> out, bool muted = false);
    // Silence at once (after the player was stopped), without a click on the next tone.
    void reset();
    // Sets the tick clock where it stands after the given number of samples from the start, as
    // if it had run all along: a synth that renders only while there is sound to play (the
    // page's audio worklet) then ticks on the same samples as a PlayerClock that never stopped.
    void alignClock(std::int64_t samples);

private:
    static constexpr std::size_t kPending = 32;
    // Spreads a step of the given height at edgeOffset samples before the sample being made
    // (0 <= edgeOffset < 1) over the samples around it.
    void addEdge(double edgeOffset, double height);
    // One sample's worth of counter cycles; ticks the player when a tick falls due.
    void advanceClock(MusicPlayer& player);

    std::int64_t tickAccumulator_ = 0;
    double phase_ = 0.0;        // 0 to 1 over one period; the high half comes first
    double level_ = 0.0;        // 0 to 1, ramped so tones start and stop without a click
    double frequency_hz_ = 0.0; // the tone sounding, or fading out after the speaker went off
    std::array<double, kPending> pending_{};
    std::size_t now_ = 0; // where in pending_ the sample being made goes
};

// Ticks a player over a number of samples exactly as SpeakerSynth::render does, without making
// any: for a front end whose tones are made elsewhere from a copy of the queue (the page's audio
// worklet) while the game still has to know where its music stands.
class PlayerClock {
public:
    void advance(MusicPlayer& player, std::int64_t samples);

private:
    std::int64_t accumulator_ = 0;
};

} // namespace pwisp
