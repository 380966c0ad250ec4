// The speaker in the window: an SDL audio device whose callback renders the music player's tone
// and ticks the player. Without a device (or with SDL's dummy driver, which sounds nothing) the
// game thread ticks the player itself by elapsed real time, so music still takes as long. The
// device is open only while the speaker sounds: once it has been silent for a while it is closed
// (its thread would otherwise wake for every buffer of silence), and the player's next start opens
// it again.
#pragma once

#include "music_player.h"
#include "speaker_synth.h"
#include "timing_log.h"

#include <SDL_audio.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace pwisp {

class SdlAudio {
public:
    // Brings up the audio subsystem on its own, on a thread of its own while the window shows its
    // first picture; never throws for want of a device. With times set, every callback records
    // how long it took.
    SdlAudio(MusicPlayer& player, bool muted, AudioCallbackTimes* times = nullptr);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Runs action while the callback cannot tick the player; opens the device when the action
    // set an idle player going.
    void withTickHeldOff(const std::function<void()>& action);
    // Stops the player with the tick held off and silences the tone at once.
    void stopPlayer();

    void setMuted(bool muted) { muted_.store(muted); }
    bool muted() const { return muted_.load(); }

    // Called by the game thread whenever it pumps events. Without a device, ticks the player for
    // the real time gone by since the last call (nothing is heard, so the ticks only need to be
    // up to date when the game looks at the player). With one, closes it once it has been silent
    // for a while.
    void attend();
    // Something will need attend() soon: the device is open (to close it when it falls
    // silent) or the game thread keeps a playing player's time. A wait may sleep longer otherwise.
    bool needsAttention() const
    {
        return probing_.load(std::memory_order_acquire) || probe_.joinable() || device_ != 0 ||
               (drivenByGameThread_ && player_.running());
    }

private:
    static void callback(void* userdata, Uint8* stream, int length_bytes);
    // One buffer of sound: rendered while the player plays or a tone dies away, else zeros.
    void fill(std::span<std::int16_t> out);
    bool openDevice(int bufferFrames);
    // Pauses the device (no callback runs after that) and leaves its closing, which waits for
    // the device's thread and on some drivers for the sound to drain, to a thread of its own.
    void closeDevice();
    // Joins the closing threads that are done (all of them, waiting, when all is set).
    void reapCloses(bool all);
    static void reportSilence(const std::string& problem);
    // On the probe's thread: brings the audio subsystem up and learns whether a device can be
    // had. finishProbe, on the game thread, waits for it and takes over what it found.
    void probe();
    void finishProbe();
    void driveFromGameThread();
    void driveWithoutDevice();

    MusicPlayer& player_;
    AudioCallbackTimes* times_ = nullptr;
    SpeakerSynth synth_;
    bool quiet_ = false; // the audio thread's own: the speaker has fallen silent and stays so
    std::atomic<bool> muted_{false};
    SDL_AudioDeviceID device_ = 0;
    // The game thread's: no device could be had at all, so it ticks the player itself.
    bool drivenByGameThread_ = false;
    // When the game thread first found the open device silent, in this stretch of silence.
    std::optional<std::chrono::steady_clock::time_point> silentSince_;
    // Devices being closed, each on a thread of its own; a new device may open meanwhile (each
    // is paused before its close begins, so only the open one calls back).
    struct Closing {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Closing> closings_;
    // The probe runs beside the window's first picture; the game thread reads what it found
    // after joining it.
    std::thread probe_;
    std::atomic<bool> probing_{false};
    bool probeFound_ = false;
    bool probeDummy_ = false;
    std::string probeProblem_;

    // Driving from the game thread: samples rendered so far against the real time gone by.
    std::chrono::steady_clock::time_point driveStart_{};
    std::int64_t samplesDriven_ = 0;
    std::vector<std::int16_t> scratch_;
};

} // namespace pwisp
