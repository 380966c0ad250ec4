// The SDL audio device, its fallbacks, and the lock that holds the player's tick off.
#include "sdl_audio.h"

#include "display_wait.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>

namespace pwisp {

namespace {

// A lone sound (a beep) gets buffers of 512 frames, about 11 ms at 48 kHz, so that a sound
// started while the device is open waits at most that long for the next buffer. Music gets
// 1024 (21 ms): its notes start on their own sample whatever the buffer, and the device's thread
// then wakes 47 times a second instead of 94, which on this kind of machine is most of what
// playing costs. Not more: closing a device takes SDL up to three buffers (the last one, then
// two to drain; ALSA waits two more), and a close or a signal must end the program within
// 200 ms. A start from a closed device is held back by neither: the first callback comes as the
// device opens.
constexpr int kSoundBufferFrames = 512;
constexpr int kMusicBufferFrames = 1024;
// Queued entries from which a start is music: a beep is one, a note with its rest two.
constexpr std::size_t kMusicEntries = 3;
// How long the device stays open after the speaker has fallen silent: music fed a phrase at a
// time, or beeps one after another, keep it open instead of opening it for every sound.
constexpr auto kSilenceBeforeClosing = std::chrono::milliseconds(500);
// What a sound server (PulseAudio, or PipeWire speaking its protocol) is asked to hold of a
// stream. SDL asks for one buffer's worth, 21 ms for music, and the server then wakes for every
// few milliseconds of sound it plays, which costs more than the game's own playing. Music is
// known well ahead of its sound, so its stream may hold 250 ms. A lone sound's stream holds its
// one buffer, as SDL would ask: whatever a stream holds plays before a sound that starts on it
// later, and a beep must follow its key.
constexpr const char* kMusicServerLatency_ms = "250";
constexpr const char* kSoundServerLatency_ms = "11";
constexpr const char* kServerLatencyVariable = "PULSE_LATENCY_MSEC";

bool dummyDriver()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}
constexpr std::size_t kGameThreadChunkFrames = 480;
// After a long stall (a debugger, a suspended process) the game thread does not race through
// the missed ticks: it catches up at most this much.
constexpr std::int64_t kMaxCatchUpSamples = kSampleRate_hz / 4;

#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

// Points standard error at the null device for as long as it lives, then back.
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nowhere = open(kNullDevice, O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0) {
            dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            close(nowhere);
        }
    }
    ~QuietStandardError()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

} // namespace

SdlAudio::SdlAudio(MusicPlayer& player, bool muted, AudioCallbackTimes* times)
    : player_(player), times_(times), muted_(muted)
{
    // What the sound server holds of each stream is set before each open (see
    // kMusicServerLatency_ms), unless the user has chosen it. The variable is made here, before
    // any other thread runs: later opens only change its value, which leaves the environment's
    // table as it is for threads that read it meanwhile.
#ifdef _WIN32
    // The variable is for SDL's PulseAudio driver. Windows' own drivers do not read it, but under
    // wine it reaches wine's PulseAudio client in this process, whose WASAPI stream it starves:
    // a beep comes out in pieces, most of it lost. The Windows program leaves it alone.
    serverLatencyChosen_ = true;
#else
    serverLatencyChosen_ = std::getenv(kServerLatencyVariable) != nullptr;
#endif
    if (!serverLatencyChosen_) {
        setenv(kServerLatencyVariable, kSoundServerLatency_ms, 1);
    }
    // Finding a device (loading the sound library, connecting to a sound server) takes tens of
    // milliseconds: it runs beside the window's first picture instead of before it.
    probing_.store(true);
    const EndingSignalsHeldOff signalsStayWithTheGameThread;
    probe_ = std::thread([this] {
        probe();
        probing_.store(false, std::memory_order_release);
    });
}

void SdlAudio::probe()
{
    bool dummy = false;
    // Sound libraries (ALSA's above all) print their own complaints while SDL looks for a
    // device; what came of it is said by finishProbe, in one line.
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        probeProblem_ = SDL_GetError();
        return;
    }
    // SDL's dummy driver (asked for by SDL_AUDIODRIVER) sounds nothing: a thread of its own
    // waking for every buffer would only keep time, which the game thread does.
    dummy = dummyDriver();
    if (!dummy && openDevice(kSoundBufferFrames)) {
        // Opened only to learn that a device can be had (and to have the driver loaded): the
        // first sound opens it again with the buffers that suit it. Closed here, before the
        // game's first sound, which would otherwise wait for a close in progress.
        SDL_PauseAudioDevice(device_, 1);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        probeFound_ = true;
        return;
    }
    probeProblem_ = dummy ? std::string() : std::string(SDL_GetError());
    probeDummy_ = dummy;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::finishProbe()
{
    if (!probe_.joinable()) {
        return;
    }
    probe_.join();
    if (probeFound_) {
        return;
    }
    if (!probeDummy_) {
        reportSilence(probeProblem_);
    }
    driveFromGameThread();
}

void SdlAudio::reportSilence(const std::string& problem)
{
    std::fprintf(stderr, "pwisp: no audio device (%s); running silent\n",
                 problem.empty() ? "unknown reason" : problem.c_str());
}

void SdlAudio::driveFromGameThread()
{
    drivenByGameThread_ = true;
    driveStart_ = std::chrono::steady_clock::now();
    samplesDriven_ = 0;
    scratch_.resize(kGameThreadChunkFrames);
}

SdlAudio::~SdlAudio()
{
    finishProbe();
    stopPlayer();
    // On the way out a device is paused, after which SDL calls the callback no more, and left to
    // the end of the process instead of closed: closing waits for SDL's audio thread, which on a
    // sound server sleeps until the server next asks for sound (up to most of a second with
    // PulseAudio's null sink, whatever the stream's buffer), and a close or a signal must end the
    // program within 200 ms. A close already under way is left to the end of the process too.
    bool leftOpen = false;
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 1);
        leftOpen = true;
    }
    reapCloses(false);
    for (Closing& closing : closings_) {
        closing.thread.detach();
        leftOpen = true;
    }
    closings_.clear();
    if (!drivenByGameThread_ && !leftOpen) {
        // The audio subsystem is up exactly while a device can be had.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (times_ != nullptr) {
        times_->closed.store(true);
    }
}

bool SdlAudio::openDevice(int bufferFrames)
{
    const bool music = bufferFrames == kMusicBufferFrames;
    if (!serverLatencyChosen_) {
        setenv(kServerLatencyVariable, music ? kMusicServerLatency_ms : kSoundServerLatency_ms, 1);
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate_hz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(bufferFrames);
    wanted.callback = &SdlAudio::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: the synth renders 48 kHz mono 16-bit and nothing else.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        return false;
    }
    deepStream_ = music;
    // The device opens paused, so its callback has not run yet: these are not shared so far.
    quiet_ = false;
    silentSince_.reset();
    if (times_ != nullptr) {
        times_->lastStart_ns.store(-1);
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::closeDevice()
{
    // Once paused, SDL calls the callback no more: from here on the player is this thread's.
    SDL_PauseAudioDevice(device_, 1);
    const SDL_AudioDeviceID device = device_;
    device_ = 0;
    silentSince_.reset();
    reapCloses(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    const EndingSignalsHeldOff signalsStayWithTheGameThread;
    closings_.push_back(Closing{std::thread([device, done] {
                                    SDL_CloseAudioDevice(device);
                                    done->store(true, std::memory_order_release);
                                }),
                                done});
    if (times_ != nullptr) {
        times_->silentCloses.fetch_add(1);
    }
}

void SdlAudio::reapCloses(bool all)
{
    std::erase_if(closings_, [all](Closing& closing) {
        if (!all && !closing.done->load(std::memory_order_acquire)) {
            return false;
        }
        closing.thread.join();
        return true;
    });
}

void SdlAudio::callback(void* userdata, Uint8* stream, int length_bytes)
{
    auto* self = static_cast<SdlAudio*>(userdata);
    const auto samples = static_cast<std::size_t>(length_bytes) / sizeof(std::int16_t);
    // SDL hands out a buffer aligned for the format it was opened with (16-bit samples).
    std::span<std::int16_t> out(reinterpret_cast<std::int16_t*>(stream), samples);
    const std::int64_t start_ns = self->times_ != nullptr ? TimingLog::now_ns() : 0;
    self->fill(out);
    if (self->times_ != nullptr) {
        const auto buffer_ns = static_cast<std::uint64_t>(samples) * 1'000'000'000U / kSampleRate_hz;
        self->times_->record(start_ns, TimingLog::now_ns(), buffer_ns);
        if (self->times_->startAsked_ns.load(std::memory_order_relaxed) >= 0) {
            const auto sound = std::find_if(out.begin(), out.end(), [](std::int16_t sample) { return sample != 0; });
            if (sound != out.end()) {
                self->times_->recordFirstSound(start_ns, static_cast<std::size_t>(sound - out.begin()), kSampleRate_hz);
            }
        }
    }
}

void SdlAudio::fill(std::span<std::int16_t> out)
{
    // Called with the device lock held, so the player cannot start between the test and the
    // fill. An idle player's ticks change nothing, and the tick that follows its next start lands
    // within one tick period of it either way, so a silent block need not tick it.
    if (quiet_ && !player_.running()) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        return;
    }
    synth_.render(player_, out, muted_.load(std::memory_order_relaxed));
    // Quiet once the player is idle and a whole block came out silent: the fade and the tail of
    // the last band-limited edge are then behind.
    quiet_ = !player_.running() && std::all_of(out.begin(), out.end(), [](std::int16_t sample) { return sample == 0; });
}

void SdlAudio::withTickHeldOff(const std::function<void()>& action)
{
    // The first sound (the introduction's tune) waits for the probe if it is still running.
    finishProbe();
    if (device_ != 0 && deepStream_) {
        // A music stream fallen silent holds up to its server latency of silence, which a sound
        // started on it would wait behind: the sound gets a device of its own instead.
        SDL_LockAudioDevice(device_);
        const bool silent = quiet_ && !player_.running();
        SDL_UnlockAudioDevice(device_);
        if (silent) {
            closeDevice();
        }
    }
    const bool wasRunning = player_.running();
    if (device_ == 0) {
        action();
        if (drivenByGameThread_ || wasRunning || !player_.running()) {
            return;
        }
        // The speaker has been silent with the device closed: open it for this sound. The
        // device's first callback comes at once, so the sound starts no later than it would
        // on a device left open (the next buffer of one), whose queue holds silence before it.
        if (times_ != nullptr) {
            times_->startAsked_ns.store(TimingLog::now_ns());
        }
        // A device still closing is left to finish on its own thread: on a sound server its close
        // can take most of a second, and this sound's device is another one.
        reapCloses(false);
        bool opened = false;
        std::string problem;
        {
            const QuietStandardError quiet;
            opened = openDevice(player_.queued() >= kMusicEntries ? kMusicBufferFrames : kSoundBufferFrames);
            if (!opened) {
                problem = SDL_GetError();
            }
        }
        if (opened && times_ != nullptr) {
            times_->opens.fetch_add(1);
        }
        if (!opened) {
            // The device went away since (unplugged): the game thread keeps the music's time.
            reportSilence(problem);
            reapCloses(true);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            driveFromGameThread();
        }
        return;
    }
    // Unlock on the way out whether or not the action throws.
    struct Unlock {
        SDL_AudioDeviceID device;
        ~Unlock() { SDL_UnlockAudioDevice(device); }
    };
    SDL_LockAudioDevice(device_);
    const Unlock unlock{device_};
    action();
    if (times_ != nullptr && !wasRunning && player_.running()) {
        times_->startAsked_ns.store(TimingLog::now_ns());
    }
}

void SdlAudio::attend()
{
    if (probe_.joinable()) {
        if (probing_.load(std::memory_order_acquire)) {
            return;
        }
        finishProbe();
    }
    if (drivenByGameThread_) {
        driveWithoutDevice();
        return;
    }
    if (device_ == 0) {
        return;
    }
    bool silent = false;
    SDL_LockAudioDevice(device_);
    silent = quiet_ && !player_.running();
    SDL_UnlockAudioDevice(device_);
    if (!silent) {
        silentSince_.reset();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!silentSince_) {
        silentSince_ = now;
    } else if (now - *silentSince_ >= kSilenceBeforeClosing) {
        closeDevice();
    }
}

void SdlAudio::stopPlayer()
{
    withTickHeldOff([this] {
        player_.stop();
        synth_.reset();
    });
}

void SdlAudio::driveWithoutDevice()
{
    const auto elapsed = std::chrono::steady_clock::now() - driveStart_;
    const auto due =
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * kSampleRate_hz / 1'000'000;
    if (due - samplesDriven_ > kMaxCatchUpSamples) {
        samplesDriven_ = due - kMaxCatchUpSamples;
    }
    while (samplesDriven_ < due) {
        const auto frames =
            static_cast<std::size_t>(std::min<std::int64_t>(due - samplesDriven_, kGameThreadChunkFrames));
        synth_.render(player_, std::span<std::int16_t>(scratch_.data(), frames), true);
        samplesDriven_ += static_cast<std::int64_t>(frames);
    }
}

} // namespace pwisp
