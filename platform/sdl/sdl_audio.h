// The speaker in the window: an SDL audio device whose callback renders the music player's tone
// and ticks the player. Without a device (or with SDL's dummy driver, which sounds nothing) the
// game thread ticks the player itself by elapsed real time, so music still takes as long.
#pragma once

#include "music_player.h"
#include "speaker_synth.h"
#include "timing_log.h"

#include <SDL_audio.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pwisp {

class SdlAudio {
public:
    // Brings up the audio subsystem on its own; never throws for want of a device. With times
    // set, every callback records how long it took.
    SdlAudio(MusicPlayer& player, bool muted, AudioCallbackTimes* times = nullptr);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Runs action while the callback cannot tick the player.
    void withTickHeldOff(const std::function<void()>& action);
    // Stops the player with the tick held off and silences the tone at once.
    void stopPlayer();

    void setMuted(bool muted) { muted_.store(muted); }
    bool muted() const { return muted_.load(); }

    // Without a device, ticks the player for the real time gone by since the last call;
    // otherwise does nothing. Nothing is heard then, so the ticks only need to be up to date
    // when the game looks at the player: the game thread calls it whenever it pumps events.
    void driveWithoutDevice();

private:
    static void callback(void* userdata, Uint8* stream, int length_bytes);
    // One buffer of sound: rendered while the player plays or a tone dies away, else zeros.
    void fill(std::span<std::int16_t> out);
    bool openDevice(int bufferFrames);
    void driveFromGameThread();

    MusicPlayer& player_;
    AudioCallbackTimes* times_ = nullptr;
    SpeakerSynth synth_;
    bool quiet_ = false; // the audio thread's own: the speaker has fallen silent and stays so
    std::atomic<bool> muted_{false};
    SDL_AudioDeviceID device_ = 0;

    // Driving from the game thread: samples rendered so far against the real time gone by.
    std::chrono::steady_clock::time_point driveStart_{};
    std::int64_t samplesDriven_ = 0;
    std::vector<std::int16_t> scratch_;
};

} // namespace pwisp
