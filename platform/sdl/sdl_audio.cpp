// The SDL audio device's life (its states and the helpers that wait on the sound library), its
// fallbacks, and the lock that holds the player's tick off.
#include "sdl_audio.h"

#include "display_wait.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>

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

constexpr std::size_t kGameThreadChunkFrames = 480;
// After a long stall (a debugger, a suspended process) the game thread does not race through
// the missed ticks: it catches up at most this much.
constexpr std::int64_t kMaxCatchUpSamples = kSampleRate_hz / 4;

bool dummyDriver()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}

bool isOpen(DeviceState state)
{
    return state == DeviceState::playingMusic || state == DeviceState::playingSound ||
           state == DeviceState::fallingSilent;
}

// No changes allowed: the synth renders 48 kHz mono 16-bit and nothing else. The device opens
// paused.
SDL_AudioDeviceID openPaused(int bufferFrames, SDL_AudioCallback callback, void* userdata)
{
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate_hz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(bufferFrames);
    wanted.callback = callback;
    wanted.userdata = userdata;
    SDL_AudioSpec obtained{};
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

} // namespace

DeviceState nextDeviceState(DeviceState now, DeviceEvent event, bool musicDevice)
{
    using S = DeviceState;
    const S playing = musicDevice ? S::playingMusic : S::playingSound;
    switch (event) {
    case DeviceEvent::probeFound:
        return now == S::probing ? S::closed : now == S::probingForASound ? S::opening : now;
    case DeviceEvent::probeFoundNothing:
        return now == S::probing || now == S::probingForASound ? S::absent : now;
    case DeviceEvent::soundStarted:
        return now == S::probing ? S::probingForASound : now == S::closed || now == S::closing ? S::opening : now;
    case DeviceEvent::opened:
        return now == S::opening ? playing : now;
    case DeviceEvent::openFailed:
        return now == S::opening ? S::absent : now;
    case DeviceEvent::wentQuiet:
        return now == S::playingMusic || now == S::playingSound ? S::fallingSilent : now;
    case DeviceEvent::soundAgain:
        return now == S::fallingSilent ? playing : now;
    case DeviceEvent::silenceLasted:
        return now == S::fallingSilent ? S::closing : now;
    case DeviceEvent::soundOnSilentMusic:
        return musicDevice && (now == S::playingMusic || now == S::fallingSilent) ? S::closing : now;
    case DeviceEvent::closeDone:
        return now == S::closing ? S::closed : now;
    }
    return now;
}

const char* deviceStateName(DeviceState state)
{
    switch (state) {
    case DeviceState::probing:
        return "probing";
    case DeviceState::probingForASound:
        return "probing-for-a-sound";
    case DeviceState::closed:
        return "closed";
    case DeviceState::opening:
        return "opening";
    case DeviceState::playingMusic:
        return "playing-music";
    case DeviceState::playingSound:
        return "playing-sound";
    case DeviceState::fallingSilent:
        return "falling-silent";
    case DeviceState::closing:
        return "closing";
    case DeviceState::absent:
        return "absent";
    }
    return "?";
}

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
    // milliseconds, and loading the library beside the window's own start would hold the window
    // up: the look begins once the first picture is out (lookForDevice), or with the first sound
    // if that comes first.
}

void SdlAudio::lookForDevice()
{
    if (lookStarted_) {
        return;
    }
    lookStarted_ = true;
    // Sound libraries (ALSA's above all) print their own complaints while SDL looks for a device;
    // what came of it is said in one line when it is known. The sieve is held from here, so that
    // it stands before anything else is said; the helper lets it go.
    const std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->sieve.hold();
    startHelper(
        [shared = shared_, self = this] {
            std::string problem;
            bool found = false;
            bool dummy = false;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                problem = SDL_GetError();
            } else if (dummyDriver()) {
                // SDL's dummy driver sounds nothing: a thread of its own waking for every buffer
                // would only keep time, which the game thread does.
                dummy = true;
            } else if (self->state_.load() == DeviceState::probingForASound) {
                // A sound is waiting already: its own open is the test (a failure there is
                // reported as this one would be).
                found = true;
            } else if (const SDL_AudioDeviceID device = openPaused(kSoundBufferFrames, &SdlAudio::callback, self);
                       device != 0) {
                // Opened only to learn that a device can be had (and to have the driver loaded):
                // the first sound opens it again with the buffers that suit it. Closed here,
                // before the game's first sound, which would otherwise wait for a close in
                // progress.
                SDL_CloseAudioDevice(device);
                found = true;
            } else {
                problem = SDL_GetError();
            }
            if (!found && SDL_WasInit(SDL_INIT_AUDIO) != 0) {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
            shared->sieve.release();
            const std::lock_guard<std::mutex> news(shared->lock);
            if (shared->abandoned) {
                return;
            }
            if (found) {
                self->handle(DeviceEvent::probeFound);
            } else {
                self->problem_ = problem;
                self->dummy_ = dummy;
                self->news_ = DeviceEvent::probeFoundNothing;
            }
        },
        false);
}

SdlAudio::~SdlAudio()
{
    shutDown();
}

bool SdlAudio::shutDown()
{
    if (shutDown_) {
        return leftRunning_;
    }
    // A window that ends before its first picture does not start looking on the way out.
    lookStarted_ = true;
    stopPlayer();
    const std::lock_guard<std::mutex> guard(shared_->lock);
    shutDown_ = true;
    shared_->abandoned = true;
    // On the way out a device is paused, after which SDL calls the callback no more, and left to
    // the end of the process instead of closed: closing waits for SDL's audio thread, which on a
    // sound server sleeps until the server next asks for sound (up to most of a second with
    // PulseAudio's null sink, whatever the stream's buffer), and a close or a signal must end the
    // program within 200 ms. A helper still waiting on the sound library (a probe, an open or a
    // close) is left to the end of the process too: it finds the window gone and touches nothing.
    if (isOpen(state_)) {
        SDL_PauseAudioDevice(device_, 1);
        leftRunning_ = true;
    }
    for (Helper& helper : helpers_) {
        if (helper.done->load(std::memory_order_acquire)) {
            helper.thread.join();
        } else {
            helper.thread.detach();
            leftRunning_ = true;
        }
    }
    helpers_.clear();
    shared_->sieve.releaseAll();
    if (!leftRunning_ && SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        // The audio subsystem is up exactly while a device can be had.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (times_ != nullptr) {
        times_->endState.store(deviceStateName(state_));
        times_->closed.store(true);
    }
    return leftRunning_;
}

void SdlAudio::handle(DeviceEvent event)
{
    const DeviceState from = state_;
    const DeviceState to = nextDeviceState(from, event, deviceFrames_ == kMusicBufferFrames);
    if (to == from) {
        return;
    }
    state_ = to;
    enter(from);
}

void SdlAudio::enter(DeviceState from)
{
    switch (state_.load()) {
    case DeviceState::opening:
        // A device still closing is left to finish on its own helper: on a sound server its close
        // can take most of a second, and this sound's device is another one.
        if (!serverLatencyChosen_) {
            setenv(kServerLatencyVariable,
                   deviceFrames_ == kMusicBufferFrames ? kMusicServerLatency_ms : kSoundServerLatency_ms, 1);
        }
        shared_->sieve.hold();
        startHelper(
            [shared = shared_, self = this, frames = deviceFrames_] {
                const SDL_AudioDeviceID device = openPaused(frames, &SdlAudio::callback, self);
                const std::string problem = device == 0 ? SDL_GetError() : "";
                shared->sieve.release();
                const std::lock_guard<std::mutex> news(shared->lock);
                if (shared->abandoned) {
                    return; // left paused: its callback never runs
                }
                if (device == 0) {
                    self->problem_ = problem;
                    self->news_ = DeviceEvent::openFailed;
                    return;
                }
                self->device_ = device;
                self->handle(DeviceEvent::opened);
            },
            false);
        break;
    case DeviceState::playingMusic:
    case DeviceState::playingSound:
        if (from == DeviceState::opening) {
            // The device is still paused, so its callback has not run yet: these are not shared
            // so far. Its first callback comes at once, so the sound starts no later than it
            // would on a device left open (the next buffer of one), whose queue holds silence
            // before it.
            quiet_ = false;
            if (times_ != nullptr) {
                times_->lastStart_ns.store(-1);
                times_->opens.fetch_add(1);
            }
            SDL_PauseAudioDevice(device_, 0);
        }
        silentSince_.reset();
        break;
    case DeviceState::fallingSilent:
        silentSince_ = std::chrono::steady_clock::now();
        break;
    case DeviceState::closing: {
        // Once paused, SDL calls the callback no more: from here on the player is this thread's.
        SDL_PauseAudioDevice(device_, 1);
        const SDL_AudioDeviceID device = device_;
        device_ = 0;
        silentSince_.reset();
        startHelper([device] { SDL_CloseAudioDevice(device); }, true);
        if (times_ != nullptr) {
            times_->silentCloses.fetch_add(1);
        }
        break;
    }
    case DeviceState::absent:
        // No device at all, or it went away since (unplugged): the game thread keeps the music's
        // time from when the sound started.
        if (!dummy_) {
            reportSilence(problem_);
        }
        driveFromGameThread();
        break;
    case DeviceState::probing:
    case DeviceState::probingForASound:
    case DeviceState::closed:
        break;
    }
}

void SdlAudio::startHelper(std::function<void()> work, bool closes)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    const EndingSignalsHeldOff signalsStayWithTheGameThread;
    helpers_.push_back(Helper{std::thread([work = std::move(work), done] {
                                  work();
                                  done->store(true, std::memory_order_release);
                              }),
                              done, closes});
}

void SdlAudio::reapHelpers()
{
    std::erase_if(helpers_, [](Helper& helper) {
        if (!helper.done->load(std::memory_order_acquire)) {
            return false;
        }
        helper.thread.join();
        return true;
    });
}

bool SdlAudio::closeUnderWay() const
{
    return std::any_of(helpers_.begin(), helpers_.end(), [](const Helper& helper) { return helper.closes; });
}

void SdlAudio::reportSilence(const std::string& problem)
{
    std::fprintf(stderr, "pwisp: no audio device (%s); running silent\n",
                 problem.empty() ? "unknown reason" : problem.c_str());
}

void SdlAudio::driveFromGameThread()
{
    driveStart_ = soundStartedAt_.value_or(std::chrono::steady_clock::now());
    samplesDriven_ = 0;
    scratch_.resize(kGameThreadChunkFrames);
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

bool SdlAudio::deviceSilent() const
{
    SDL_LockAudioDevice(device_);
    const bool silent = quiet_ && !player_.running();
    SDL_UnlockAudioDevice(device_);
    return silent;
}

void SdlAudio::withTickHeldOff(const std::function<void()>& action)
{
    lookForDevice();
    const std::lock_guard<std::mutex> guard(shared_->lock);
    const DeviceState now = state_;
    if (deviceFrames_ == kMusicBufferFrames &&
        (now == DeviceState::playingMusic || now == DeviceState::fallingSilent) && deviceSilent()) {
        handle(DeviceEvent::soundOnSilentMusic);
    }
    const bool wasRunning = player_.running();
    if (!isOpen(state_)) {
        // No callback runs: the lock alone holds the tick off (a device being opened starts
        // calling back only with it).
        action();
        if (wasRunning || !player_.running()) {
            return;
        }
        const DeviceState before = state_;
        if (before == DeviceState::probing || before == DeviceState::closed || before == DeviceState::closing) {
            deviceFrames_ = player_.queued() >= kMusicEntries ? kMusicBufferFrames : kSoundBufferFrames;
            soundStartedAt_ = std::chrono::steady_clock::now();
            if (times_ != nullptr) {
                times_->startAsked_ns.store(TimingLog::now_ns());
            }
        }
        handle(DeviceEvent::soundStarted);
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

bool SdlAudio::needsAttention() const
{
    switch (state_.load(std::memory_order_acquire)) {
    case DeviceState::closed:
    case DeviceState::closing:
        return false;
    case DeviceState::absent:
        return player_.running();
    default:
        return true;
    }
}

void SdlAudio::attend()
{
    std::unique_lock<std::mutex> guard(shared_->lock);
    reapHelpers();
    if (news_) {
        const DeviceEvent news = *news_;
        news_.reset();
        handle(news);
    }
    switch (state_.load()) {
    case DeviceState::absent:
        guard.unlock();
        driveWithoutDevice();
        break;
    case DeviceState::playingMusic:
    case DeviceState::playingSound:
        if (deviceSilent()) {
            handle(DeviceEvent::wentQuiet);
        }
        break;
    case DeviceState::fallingSilent:
        if (!deviceSilent()) {
            handle(DeviceEvent::soundAgain);
        } else if (std::chrono::steady_clock::now() - *silentSince_ >= kSilenceBeforeClosing) {
            handle(DeviceEvent::silenceLasted);
        }
        break;
    case DeviceState::closing:
        if (!closeUnderWay()) {
            handle(DeviceEvent::closeDone);
        }
        break;
    default:
        break;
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
