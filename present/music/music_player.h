// The music queue and the player tick. One producer (playMusic) appends, one consumer (the tick)
// takes; the front end makes appending and ticking mutually exclusive ("the tick held off"), so
// this class itself needs no locking. Fixed storage: nothing is allocated while music plays.
#pragma once

#include "music_entry.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pwisp {

class MusicPlayer {
public:
    static constexpr std::size_t kQueueCapacity = 38;

    // false when the queue is full (an entry may be added while it holds at most 37).
    bool tryAppend(MusicEntry entry);
    std::size_t queued() const { return count_; }
    bool running() const { return running_; }
    // Starts the ticks if the player is idle.
    void start();
    // One player tick: count down the sounding entry, or take the next one, or stop when the
    // queue is empty.
    void tick();
    // Stops at once: queue emptied, speaker off, idle.
    void stop();
    // What the speaker sounds now, 0 when silent.
    std::uint16_t speakerFrequency_hz() const { return speaker_hz_; }

private:
    std::array<MusicEntry, kQueueCapacity> ring_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::uint32_t ticksLeft_ = 0;
    std::uint16_t speaker_hz_ = 0;
    bool running_ = false;
};

} // namespace pwisp
