// ScalerCrew: parts handed out through one atomic word holding the round, its part count and its
// next part, so a helper that wakes late can never take a part of a later round, nor take one of
// a new round through the count of an old one.
#include "scaler_crew.h"

#include "display_wait.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pwisp {

namespace {

// A redraw converts, then scales: a helper done with one round looks for the next this long
// before it goes to sleep, so the second round need not wake it again.
constexpr auto kLingerAfterRound = std::chrono::microseconds(300);
// More parts than threads, so that one slow thread (the VM's cores are shared) holds up little.
constexpr int kPartsPerSlot = 4;
// Below this many output pixels a block is drawn faster by the caller alone than handed round.
constexpr long long kSharedBlockMin_px = 200'000;
// One helper: on the VM these figures come from (15 virtual CPUs sharing about two cores' worth
// of time) two threads halve a whole redraw, four gain nothing and eight are slower than one,
// their helpers waiting for a core while the caller waits for their parts.
constexpr int kMaxHelpers = 1;

void relax()
{
#if defined(__SSE2__)
    _mm_pause();
#endif
}

} // namespace

int ScalerCrew::defaultHelpers()
{
    const auto cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, kMaxHelpers);
}

ScalerCrew::ScalerCrew(int helpers)
{
    const EndingSignalsHeldOff signalsStayWithTheGameThread;
    helpers_.reserve(static_cast<std::size_t>(std::max(0, helpers)));
    for (int slot = 1; slot <= helpers; ++slot) {
        helpers_.emplace_back([this, slot] { helperLoop(slot); });
    }
}

ScalerCrew::~ScalerCrew()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) {
        helper.join();
    }
}

namespace {

constexpr std::uint64_t kPartBits = 16;
constexpr std::uint64_t kPartMask = 0xFFFFU;

constexpr std::uint64_t roundWord(std::uint32_t round, int parts)
{
    return (static_cast<std::uint64_t>(round) << 32U) | (static_cast<std::uint64_t>(parts) << kPartBits);
}

} // namespace

bool ScalerCrew::takePart(std::uint32_t round, int& part)
{
    std::uint64_t next = next_.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<std::uint32_t>(next >> 32U) != round) {
            return false;
        }
        const auto index = static_cast<int>(next & kPartMask);
        if (index >= static_cast<int>((next >> kPartBits) & kPartMask)) {
            return false;
        }
        // Fails, and reads the word again, when another thread took this part or a new round
        // began since the load: the part is then not ours.
        if (next_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel)) {
            part = index;
            return true;
        }
    }
}

void ScalerCrew::runParts(std::uint32_t round, int slot)
{
    int part = 0;
    while (takePart(round, part)) {
        (*job_.load(std::memory_order_acquire))(part, slot);
        finished_.fetch_add(1, std::memory_order_acq_rel);
    }
}

void ScalerCrew::run(int parts, const std::function<void(int part, int slot)>& job)
{
    if (parts <= 0) {
        return;
    }
    if (helpers_.empty() || parts == 1) {
        for (int part = 0; part < parts; ++part) {
            job(part, 0);
        }
        return;
    }
    if (parts > kMostParts) {
        throw std::length_error("ScalerCrew::run: more parts than one round can count");
    }
    const std::uint32_t round = round_.load(std::memory_order_relaxed) + 1;
    finished_.store(0, std::memory_order_relaxed);
    job_.store(&job, std::memory_order_relaxed);
    // The job and the cleared count are published with the word: a helper that takes a part of
    // this round has read the word, and so sees them. A helper still in the last round reads
    // either the old word, whose parts are all taken, or this one, whose round is not its own.
    next_.store(roundWord(round, parts), std::memory_order_release);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        round_.store(round, std::memory_order_release);
    }
    wake_.notify_all();
    runParts(round, 0);
    while (finished_.load(std::memory_order_acquire) < parts) {
        relax();
    }
}

void ScalerCrew::helperLoop(int slot)
{
    std::uint32_t seen = 0;
    for (;;) {
        const auto lingerEnd = std::chrono::steady_clock::now() + kLingerAfterRound;
        while (round_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < lingerEnd) {
            relax();
        }
        if (round_.load(std::memory_order_acquire) == seen) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || round_.load(std::memory_order_acquire) != seen; });
            if (stopping_) {
                return;
            }
        }
        seen = round_.load(std::memory_order_acquire);
        runParts(seen, slot);
    }
}

void scaleBlockShared(ScalerCrew& crew, std::vector<ScaleScratch>& scratch, const std::uint32_t* source,
                      int sourceWidth_px, const ScaleMaps& maps, int rowBegin, int rowEnd, int columnBegin,
                      int columnEnd, void* target, std::ptrdiff_t pitch_bytes)
{
    const auto slots = static_cast<std::size_t>(crew.slots());
    if (scratch.size() < slots) {
        scratch.resize(slots);
    }
    const long long area_px = static_cast<long long>(rowEnd - rowBegin) * (columnEnd - columnBegin);
    const int rows = rowEnd - rowBegin;
    if (area_px < kSharedBlockMin_px || crew.slots() == 1 || rows < 2) {
        scaleBlock(source, sourceWidth_px, maps, rowBegin, rowEnd, columnBegin, columnEnd, target, pitch_bytes,
                   scratch[0]);
        return;
    }
    const int parts = std::min(rows, crew.slots() * kPartsPerSlot);
    crew.run(parts, [&](int part, int slot) {
        const int first = rowBegin + static_cast<int>(static_cast<long long>(rows) * part / parts);
        const int end = rowBegin + static_cast<int>(static_cast<long long>(rows) * (part + 1) / parts);
        auto* at = static_cast<unsigned char*>(target) + static_cast<std::ptrdiff_t>(first - rowBegin) * pitch_bytes;
        scaleBlock(source, sourceWidth_px, maps, first, end, columnBegin, columnEnd, at, pitch_bytes,
                   scratch[static_cast<std::size_t>(slot)]);
    });
}

void forRowsShared(ScalerCrew& crew, int rowCount, const std::function<void(int first, int end)>& rows)
{
    if (rowCount <= 0) {
        return;
    }
    const int parts = std::min(rowCount, crew.slots() * kPartsPerSlot);
    crew.run(parts, [&](int part, int) {
        rows(static_cast<int>(static_cast<long long>(rowCount) * part / parts),
             static_cast<int>(static_cast<long long>(rowCount) * (part + 1) / parts));
    });
}

} // namespace pwisp
