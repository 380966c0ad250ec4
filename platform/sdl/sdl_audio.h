// The speaker in the window: an SDL audio device whose callback renders the music player's tone
// and ticks the player. Without a device (or with SDL's dummy driver, which sounds nothing) the
// game thread ticks the player itself by elapsed real time, so music still takes as long. The
// device is open only while the speaker sounds: once it has been silent for a while it is closed
// (its thread would otherwise wake for every buffer of silence), and the player's next start opens
// it again. Whatever the sound library waits for (looking for a device, opening and closing one)
// is done on helper threads, so that the game thread sees a close or a signal at once even
// while a sound server keeps it waiting.
#pragma once

#include "music_player.h"
#include "speaker_synth.h"
#include "standard_error_sieve.h"
#include "timing_log.h"

#include <SDL_audio.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace pwisp {

// The device's life, from the start of the window to its end:
//
//   probing --sound started--> probingForASound --found--> opening
//      |found                        |nothing found           |opened
//      v                             v                        v
//   closed --sound started--> opening --failed--> absent    playingMusic / playingSound
//      ^                        ^                             |went quiet    ^sound again
//      |close done              |sound started                v              |
//   closing <--------------------------------------------- fallingSilent ----'
//               silence lasted (or a sound starts on a music stream fallen silent)
//
// absent is also where a probe that found nothing (or SDL's dummy driver) leads: the game
// thread keeps the music's time. closing is left for opening at once: the new sound gets a
// device of its own while the old one's close runs on.
enum class DeviceState {
    probing,          // a helper brings the audio subsystem up and learns whether a device can be had
    probingForASound, // the same, with a sound started meanwhile: it opens a device when done
    closed,           // a device can be had; none is open
    opening,          // a helper opens the device for a sound that started
    playingMusic,     // open with music's buffers and its deep stream on a sound server
    playingSound,     // open with a lone sound's short buffers
    fallingSilent,    // open, the player idle and the output silent since silentSince_
    closing,          // paused; its close runs on a helper
    absent,           // no device: the game thread ticks the player by the clock
};

enum class DeviceEvent {
    probeFound,
    probeFoundNothing,
    soundStarted,
    opened,
    openFailed,
    wentQuiet,
    soundAgain,
    silenceLasted,
    // A sound starts on a music device fallen silent: a music stream holds up to its server
    // latency of silence, which the sound would wait behind, so it gets a device of its own.
    soundOnSilentMusic,
    closeDone,
};

// The moves of the device's life; musicDevice says which buffers the device opened (or
// about to open) has. Any event not named for a state leaves it as it is.
DeviceState nextDeviceState(DeviceState now, DeviceEvent event, bool musicDevice);
const char* deviceStateName(DeviceState state);

class SdlAudio {
public:
    // Brings up the audio subsystem on its own, on a thread of its own once asked to look for a
    // device; never throws for want of a device. With times set, every callback records
    // how long it took.
    SdlAudio(MusicPlayer& player, bool muted, AudioCallbackTimes* times = nullptr);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Starts the look for a device on its helper, once (the first sound starts it anyway).
    void lookForDevice();
    // Runs action while the callback cannot tick the player; has a device opened when the action
    // set an idle player going.
    void withTickHeldOff(const std::function<void()>& action);
    // Stops the player with the tick held off and silences the tone at once.
    void stopPlayer();

    void setMuted(bool muted) { muted_.store(muted); }
    bool muted() const { return muted_.load(); }

    // Called by the game thread whenever it pumps events. Takes over what the helpers found;
    // without a device, ticks the player for the real time gone by since the last call (nothing
    // is heard, so the ticks only need to be up to date when the game looks at the player); with
    // one, closes it once it has been silent for a while.
    void attend();
    // Something will need attend() soon: a helper's news to take over, an open device to close
    // when it falls silent, or a playing player's time for the game thread to keep. A wait may
    // sleep longer otherwise.
    bool needsAttention() const;

    // Stops the player and lets the device go without waiting for the sound library: a device
    // is paused, and a helper still inside the library is left to the end of the process. Says
    // whether SDL's audio must be left running for that. The destructor does it too.
    bool shutDown();

private:
    // What the helpers and the game thread share; the helpers hold it on so that one still
    // inside the sound library when the window ends finds it and touches nothing else.
    struct Shared {
        std::mutex lock;
        bool abandoned = false;
        StandardErrorSieve sieve;
    };
    struct Helper {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        bool closes = false;
    };

    static void callback(void* userdata, Uint8* stream, int length_bytes);
    // One buffer of sound: rendered while the player plays or a tone dies away, else zeros.
    void fill(std::span<std::int16_t> out);

    // With shared_->lock held: moves to the next state and does what entering it takes.
    void handle(DeviceEvent event);
    void enter(DeviceState from);
    // Runs work on a helper thread, which holds the ending signals off for good.
    void startHelper(std::function<void()> work, bool closes);
    // Joins the helpers that are done.
    void reapHelpers();
    bool closeUnderWay() const;
    // On a helper: bring the subsystem up and learn whether a device can be had; open one.
    void probe();
    void open(int bufferFrames);
    // The device's callback is silent and the player idle (the device lock taken for it).
    bool deviceSilent() const;
    static void reportSilence(const std::string& problem);
    void driveFromGameThread();
    void driveWithoutDevice();

    MusicPlayer& player_;
    AudioCallbackTimes* times_ = nullptr;
    SpeakerSynth synth_;
    bool quiet_ = false; // the audio thread's own: the speaker has fallen silent and stays so
    std::atomic<bool> muted_{false};
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();

    // Under shared_->lock (state_ may also be read without it).
    std::atomic<DeviceState> state_{DeviceState::probing};
    SDL_AudioDeviceID device_ = 0;
    // The buffers of the device open or being opened: music's or a lone sound's.
    int deviceFrames_ = 0;
    // The user set what the sound server holds of a stream: the program leaves it be.
    bool serverLatencyChosen_ = false;
    // A helper's bad news, for the game thread to take over, and the library's words for it.
    std::optional<DeviceEvent> news_;
    std::string problem_;
    bool dummy_ = false;
    // When the device was first found silent, in this stretch of silence.
    std::optional<std::chrono::steady_clock::time_point> silentSince_;
    // When the player last started from idle with no device open.
    std::optional<std::chrono::steady_clock::time_point> soundStartedAt_;
    std::vector<Helper> helpers_;
    bool lookStarted_ = false; // the game thread's
    bool shutDown_ = false;
    bool leftRunning_ = false;

    // Driving from the game thread: samples rendered so far against the real time gone by.
    std::chrono::steady_clock::time_point driveStart_{};
    std::int64_t samplesDriven_ = 0;
    std::vector<std::int16_t> scratch_;
};

} // namespace pwisp
