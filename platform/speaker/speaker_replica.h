// The game's player and tone generator kept where the samples are played (the page's audio
// worklet): handed the operations the game did to its own player, each with the sample it did
// them on, it plays them on those samples whatever the thread that did them is doing.
#pragma once

#include "music_player.h"
#include "speaker_synth.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pwisp {

// The codes are the bridge's: the page passes them on as numbers.
enum class SpeakerOp : std::uint8_t { append = 0, start = 1, stop = 2, mute = 3, unmute = 4 };

struct StampedSpeakerOp {
    SpeakerOp op = SpeakerOp::append;
    // The sample of the game's run time it was done on, counted as PlayerClock counts.
    std::int64_t at_samples = 0;
    MusicEntry entry{}; // append only
};

class SpeakerReplica {
public:
    static constexpr std::size_t kMostPosted = 512;

    // Operations in the order the game did them. false when kMostPosted are already waiting
    // (a thread that never plays); the operation is dropped.
    bool post(const StampedSpeakerOp& op);
    // Whether render has anything to do: sound playing or an operation posted.
    bool busy() const { return sounding_ || posted_ > 0; }
    // The next out.size() samples. From idle, the first operation posted is played on the first
    // of them, and every later one on its sample after that; one that comes too late to be on
    // its sample is done on the first sample after it came. Once the player has stopped and its
    // tone has died away, the next operation posted is played at once, as from idle, and with
    // none the rest is silence without any work. Returns busy().
    bool render(std::span<std::int16_t> out);

private:
    // Each piece is shorter than a tick, so a tick takes at most one entry from the player's
    // queue between two refills from the waiting entries.
    static constexpr std::size_t kPiece_samples = 64;
    static constexpr std::size_t kMostWaiting = 256;

    void apply(const StampedSpeakerOp& op);
    void refill();

    MusicPlayer player_;
    SpeakerSynth synth_;
    std::array<StampedSpeakerOp, kMostPosted> posted_ops_{};
    std::size_t postedHead_ = 0;
    std::size_t posted_ = 0;
    // Entries the game's queue had room for and this one has not yet: it runs a little behind
    // the game's, so its queue may be full a moment longer.
    std::array<MusicEntry, kMostWaiting> waiting_{};
    std::size_t waitingHead_ = 0;
    std::size_t waiting_count_ = 0;
    std::int64_t at_samples_ = 0; // the game's sample that the next sample made stands for
    bool sounding_ = false;
    bool muted_ = false;
};

} // namespace pwisp
