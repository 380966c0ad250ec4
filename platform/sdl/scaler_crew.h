// A few helper threads for the window's whole redraws (the first picture, a mode change, a
// resize): the picture's rows are converted and scaled in parts, shared out among the helpers and
// the calling thread. Between redraws the helpers sleep on a condition and never wake by
// themselves. Plain C++ with no SDL; the window and the present benchmark both use it.
#pragma once

#include "software_scaler.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pwisp {

class ScalerCrew {
public:
    // helpers: threads besides the caller (the default: one, where there is a second core).
    explicit ScalerCrew(int helpers = defaultHelpers());
    ~ScalerCrew();
    ScalerCrew(const ScalerCrew&) = delete;
    ScalerCrew& operator=(const ScalerCrew&) = delete;

    static int defaultHelpers();
    // Threads that may run a part at once, the caller included: slots 0 .. slots() - 1.
    int slots() const { return static_cast<int>(helpers_.size()) + 1; }

    // Runs job(part, slot) for every part in [0, parts) and returns when all are done (parts up
    // to 65535). Each part runs once, on the caller or a helper; slot says which, and no two parts
    // run on one slot at the same time.
    void run(int parts, const std::function<void(int part, int slot)>& job);

private:
    void helperLoop(int slot);
    // Takes the next part of round `round`, or false when the round has none left.
    bool takePart(std::uint32_t round, int& part);
    void runParts(std::uint32_t round, int slot);

    // The most parts of one round: the count shares one word with the round and the next part.
    static constexpr int kMostParts = 0xFFFF;

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false; // guarded by mutex_
    // The round (high 32 bits), its part count (16 bits) and its next part (low 16 bits), in one
    // word: a helper that read it for one round can never see another round's count with it,
    // and a part is taken by changing this one word, so two threads never take the same one.
    std::atomic<std::uint64_t> next_{0};
    std::atomic<std::uint32_t> round_{0};
    std::atomic<const std::function<void(int, int)>*> job_{nullptr};
    std::atomic<int> finished_{0};
};

// scaleBlock's rows shared out among the crew, each slot with its own scratch rows (scratch is
// grown to the crew's slots). The pixels are those of one scaleBlock call over the whole block:
// every output row is worked out on its own from the maps. Blocks too small to gain from
// sharing are drawn by the caller alone.
void scaleBlockShared(ScalerCrew& crew, std::vector<ScaleScratch>& scratch, const std::uint32_t* source,
                      int sourceWidth_px, const ScaleMaps& maps, int rowBegin, int rowEnd, int columnBegin,
                      int columnEnd, void* target, std::ptrdiff_t pitch_bytes);

// Runs rows(first, end) over [0, rowCount) in parts shared among the crew.
void forRowsShared(ScalerCrew& crew, int rowCount, const std::function<void(int first, int end)>& rows);

} // namespace pwisp
