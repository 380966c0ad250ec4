// Timestamps for measuring the window front end from inside: when key events arrive, when
// frames are presented, and how long each audio callback takes against its buffer's duration.
// Made only when PWISP_TIMING_LOG names a file; bench/scripts/measure-latency.sh reads it.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace pwisp {

// What the audio callback records; lock-free, written by the audio thread only.
struct AudioCallbackTimes {
    std::atomic<std::uint64_t> callbacks{0};
    std::atomic<std::uint64_t> longest_ns{0};
    std::atomic<std::uint64_t> total_ns{0};
    // Callbacks that took longer than the sound their buffer holds: the device would run dry.
    std::atomic<std::uint64_t> overBudget{0};
    // The longest time between the starts of two callbacks, against the buffer's duration.
    std::atomic<std::uint64_t> longestGap_ns{0};
    std::atomic<std::uint64_t> budget_ns{0};
    std::atomic<std::int64_t> lastStart_ns{-1};
    // Set once no callback can run any more: the device closed, or paused and left to the end of
    // the process (or, without one, the game thread stopped driving).
    std::atomic<bool> closed{false};
    // The device's state when the window ended (deviceStateName).
    std::atomic<const char*> endState{nullptr};
    // How often a sound opened the device (the probe at start-up not counted), and how often
    // it was closed again once silent.
    std::atomic<std::uint64_t> opens{0};
    std::atomic<std::uint64_t> silentCloses{0};
    // From the game thread setting an idle player going to the first sound it makes: when the
    // callback that renders that sample began, plus the sample's place in its buffer.
    std::atomic<std::int64_t> startAsked_ns{-1};
    std::atomic<std::uint64_t> starts{0};
    std::atomic<std::uint64_t> startDelayTotal_ns{0};
    std::atomic<std::uint64_t> startDelayLongest_ns{0};
    // The first few delays one by one, in microseconds.
    std::array<std::atomic<std::uint32_t>, 16> startDelays_us{};

    void record(std::int64_t start_ns, std::int64_t end_ns, std::uint64_t bufferDuration_ns);
    // The callback that began at callback_ns rendered the first sound since startAsked_ns at
    // sample offset_samples of its buffer.
    void recordFirstSound(std::int64_t callback_ns, std::size_t offset_samples, int sampleRate_hz);
};

class TimingLog {
public:
    // Null when PWISP_TIMING_LOG is unset or empty; a file that cannot be written is reported
    // on standard error and the program runs on unmeasured.
    static std::unique_ptr<TimingLog> fromEnvironment();
    explicit TimingLog(const std::string& path);
    // Writes the audio summary and the present counts.
    ~TimingLog();
    TimingLog(const TimingLog&) = delete;
    TimingLog& operator=(const TimingLog&) = delete;

    bool good() const { return static_cast<bool>(out_); }
    // The window's output size ("renderer window-surface WxH": the picture always goes through
    // the window's own surface).
    void renderer(int outputWidth_px, int outputHeight_px);
    // A key press came out of SDL's queue ("key <us> <sdl scancode>").
    void keyEvent(int scancode);
    // A frame went to the screen with a new picture or the same one, the whole window or only
    // the changed rectangles, and how long the present took on the clock and on this thread's
    // CPU ("present <us> new|same full|part <wall us> <cpu us>"; the wall time includes waiting
    // for the display server to take the pixels).
    void presented(bool newPicture, bool full, std::int64_t wall_ns, std::int64_t cpu_ns);
    AudioCallbackTimes& audio() { return audio_; }

    // Nanoseconds on the steady clock, shared by every line and by the audio thread.
    static std::int64_t now_ns();
    // Nanoseconds of CPU the calling thread has used.
    static std::int64_t threadCpu_ns();

private:
    std::int64_t sinceStart_us() const;

    std::ofstream out_;
    std::int64_t start_ns_ = now_ns();
    AudioCallbackTimes audio_;
    std::uint64_t presentsNew_ = 0;
    std::uint64_t presentsSame_ = 0;
};

} // namespace pwisp
