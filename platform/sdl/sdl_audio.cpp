// The SDL audio device, its fallbacks, and the lock that holds the player's tick off.
#include "sdl_audio.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <string>
#include <unistd.h>

namespace pwisp {

namespace {

// 512 frames at 48 kHz is about 11 ms: tones start and stop close to their tick.
constexpr int kDeviceBufferFrames = 512;

bool dummyDriver()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}
constexpr std::size_t kGameThreadChunkFrames = 480;
// After a long stall (a debugger, a suspended process) the game thread does not race through
// the missed ticks: it catches up at most this much.
constexpr std::int64_t kMaxCatchUpSamples = kSampleRate_hz / 4;

// Points standard error at /dev/null for as long as it lives, then back.
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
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
    std::string problem;
    bool opened = false;
    bool dummy = false;
    {
        // Sound libraries (ALSA's above all) print their own complaints while SDL looks for a
        // device; what came of it is said below, in one line.
        const QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            // SDL's dummy driver (asked for by SDL_AUDIODRIVER) sounds nothing: a thread of its
            // own waking for every buffer would only keep time, which the game thread does.
            dummy = dummyDriver();
            opened = !dummy && openDevice(kDeviceBufferFrames);
            if (!opened) {
                problem = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        } else {
            problem = SDL_GetError();
        }
    }
    if (opened) {
        return;
    }
    if (!dummy) {
        std::fprintf(stderr, "pwisp: no audio device (%s); running silent\n",
                     problem.empty() ? "unknown reason" : problem.c_str());
    }
    driveFromGameThread();
}

void SdlAudio::driveFromGameThread()
{
    driveStart_ = std::chrono::steady_clock::now();
    scratch_.resize(kGameThreadChunkFrames);
}

SdlAudio::~SdlAudio()
{
    stopPlayer();
    if (device_ != 0) {
        // The audio subsystem is up exactly while a device is open.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (times_ != nullptr) {
        times_->closed.store(true);
    }
}

bool SdlAudio::openDevice(int bufferFrames)
{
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
    SDL_PauseAudioDevice(device_, 0);
    return true;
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
    if (device_ == 0) {
        action();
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
    if (device_ != 0) {
        return;
    }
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
