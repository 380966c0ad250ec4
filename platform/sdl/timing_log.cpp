// The window front end's timing log: one line per key event and per present, and a summary of
// the audio callback at the end.
#include "timing_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pwisp {

namespace {

// Raises most to value unless it already holds as much. A failed exchange reloads seen, so the
// test runs again on the fresh number: with 5 stored and 9 offered, a 12 stored meanwhile ends the
// loop and stays.
void raiseTo(std::atomic<std::uint64_t>& most, std::uint64_t value)
{
    std::uint64_t seen = most.load(std::memory_order_relaxed);
    while (value > seen && !most.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

} // namespace

void AudioCallbackTimes::record(std::int64_t start_ns, std::int64_t end_ns, std::uint64_t bufferDuration_ns)
{
    // end_ns must not lie before start_ns: the difference is cast to unsigned, and a negative one
    // would become a huge time that longest_ns keeps for good.
    const auto took_ns = static_cast<std::uint64_t>(end_ns - start_ns);
    callbacks.fetch_add(1, std::memory_order_relaxed);
    total_ns.fetch_add(took_ns, std::memory_order_relaxed);
    raiseTo(longest_ns, took_ns);
    // Overwritten by each callback, so the summary shows the last buffer's duration, while
    // overBudget judges each callback against its own.
    budget_ns.store(bufferDuration_ns, std::memory_order_relaxed);
    if (took_ns > bufferDuration_ns) {
        overBudget.fetch_add(1, std::memory_order_relaxed);
    }
    // The exchange hands back the previous start, -1 before the first callback, which therefore
    // counts no gap. Gaps run from start to start and so include the earlier callback's own
    // running time.
    const std::int64_t previous = lastStart_ns.exchange(start_ns, std::memory_order_relaxed);
    if (previous >= 0) {
        raiseTo(longestGap_ns, static_cast<std::uint64_t>(start_ns - previous));
    }
}

void AudioCallbackTimes::recordFirstSound(std::int64_t callback_ns, std::size_t offset_samples, int sampleRate_hz)
{
    // Taking the request also clears it, so one request yields one delay; further sounds return
    // here until startAsked_ns is set again.
    const std::int64_t asked_ns = startAsked_ns.exchange(-1, std::memory_order_relaxed);
    if (asked_ns < 0) {
        return;
    }
    // Multiplied before dividing to keep the fraction of a second: sample 441 at 44100 Hz adds
    // 10,000,000 ns. sampleRate_hz must not be zero.
    const std::int64_t sound_ns =
        callback_ns + static_cast<std::int64_t>(offset_samples) * 1'000'000'000 / sampleRate_hz;
    // A sound placed before the request counts as no delay; unsigned, the negative difference
    // would wrap.
    const auto delay_ns = static_cast<std::uint64_t>(std::max<std::int64_t>(0, sound_ns - asked_ns));
    // The count before this start is its slot. From the seventeenth start on, only the total and
    // the longest delay take it in.
    const std::uint64_t index = starts.fetch_add(1, std::memory_order_relaxed);
    if (index < startDelays_us.size()) {
        startDelays_us[index].store(static_cast<std::uint32_t>(delay_ns / 1000), std::memory_order_relaxed);
    }
    startDelayTotal_ns.fetch_add(delay_ns, std::memory_order_relaxed);
    raiseTo(startDelayLongest_ns, delay_ns);
}

std::unique_ptr<TimingLog> TimingLog::fromEnvironment()
{
    const char* path = std::getenv("PWISP_TIMING_LOG");
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    auto log = std::make_unique<TimingLog>(path);
    if (!log->good()) {
        std::fprintf(stderr, "pwisp: %s: cannot write the timing log\n", path);
        return nullptr;
    }
    return log;
}

TimingLog::TimingLog(const std::string& path) : out_(path, std::ios::trunc)
{
}

// The audio thread must be done with audio() by now, since audio_ goes away with the log.
TimingLog::~TimingLog()
{
    const auto us = [](std::uint64_t ns) { return ns / 1000; };
    out_ << "audio callbacks " << audio_.callbacks.load() << " total_us " << us(audio_.total_ns.load())
         << " longest_us " << us(audio_.longest_ns.load()) << " buffer_us " << us(audio_.budget_ns.load())
         << " over_budget " << audio_.overBudget.load() << " longest_gap_us " << us(audio_.longestGap_ns.load())
         << " closed " << (audio_.closed.load() ? "yes" : "no") << '\n';
    const char* endState = audio_.endState.load();
    out_ << "audio state " << (endState != nullptr ? endState : "none") << '\n';
    // Read once, so the mean and the list below go by the same count.
    const std::uint64_t starts = audio_.starts.load();
    out_ << "audio opens " << audio_.opens.load() << " silent_closes " << audio_.silentCloses.load() << " starts "
         << starts << " start_delay_mean_us " << (starts > 0 ? us(audio_.startDelayTotal_ns.load()) / starts : 0)
         << " start_delay_longest_us " << us(audio_.startDelayLongest_ns.load()) << " start_delays_us";
    for (std::size_t index = 0; index < audio_.startDelays_us.size() && index < starts; ++index) {
        out_ << ' ' << audio_.startDelays_us[index].load();
    }
    out_ << '\n';
    out_ << "presents new " << presentsNew_ << " same " << presentsSame_ << '\n';
}

std::int64_t TimingLog::now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Two readings can be subtracted only when the same thread took both.
std::int64_t TimingLog::threadCpu_ns()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t TimingLog::sinceStart_us() const
{
    return (now_ns() - start_ns_) / 1000;
}

void TimingLog::renderer(int outputWidth_px, int outputHeight_px)
{
    out_ << "renderer window-surface " << outputWidth_px << 'x' << outputHeight_px << '\n';
}

void TimingLog::keyEvent(int scancode)
{
    out_ << "key " << sinceStart_us() << ' ' << scancode << '\n';
}

void TimingLog::presented(bool newPicture, bool full, std::int64_t wall_ns, std::int64_t cpu_ns)
{
    out_ << "present " << sinceStart_us() << (newPicture ? " new" : " same") << (full ? " full " : " part ")
         << wall_ns / 1000 << ' ' << cpu_ns / 1000 << '\n';
    // The conditional picks the counter itself, so exactly one of the two goes up.
    ++(newPicture ? presentsNew_ : presentsSame_);
}

} // namespace pwisp
