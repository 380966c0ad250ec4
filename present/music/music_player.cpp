// The music queue (a fixed ring of 38 entries) and the player tick that sounds it entry by entry.
#include "music_player.h"

namespace pwisp {

bool MusicPlayer::tryAppend(MusicEntry entry)
{
    if (count_ >= kQueueCapacity) {
        return false;
    }
    ring_[(head_ + count_) % kQueueCapacity] = entry;
    ++count_;
    return true;
}

void MusicPlayer::start()
{
    if (running_) {
        return;
    }
    // Nothing is sounding yet, so the first tick takes the first entry.
    running_ = true;
    ticksLeft_ = 0;
}

void MusicPlayer::tick()
{
    if (!running_) {
        return;
    }
    // The tick that takes an entry is its first tick, and the tick that counts its last tick off
    // takes the next one: an entry of N ticks sounds for exactly N tick periods and the next entry
    // follows it without a tick of silence.
    if (ticksLeft_ > 0) {
        --ticksLeft_;
        if (ticksLeft_ > 0) {
            return;
        }
    }
    if (count_ == 0) {
        running_ = false;
        speaker_hz_ = 0;
        return;
    }
    const MusicEntry entry = ring_[head_];
    head_ = (head_ + 1) % kQueueCapacity;
    --count_;
    speaker_hz_ = entry.kind == MusicEntryKind::sound ? entry.frequency_hz : std::uint16_t{0};
    ticksLeft_ = entry.ticks;
}

void MusicPlayer::stop()
{
    head_ = 0;
    count_ = 0;
    ticksLeft_ = 0;
    speaker_hz_ = 0;
    running_ = false;
}

} // namespace pwisp
