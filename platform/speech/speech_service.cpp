// Speech through speech-dispatcher (SSIP over its socket, autospawning the service as the
// desktop does). Polite sentences go at SPD_MESSAGE, which is queued in order and not cut short
// by later messages; assertive ones at SPD_IMPORTANT, which goes before every queued message and
// cuts short the one being said. A hush is spd_cancel, which drops this client's messages,
// spoken or queued, of every priority.
#include "speech_service.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <libspeechd.h>
#include <mutex>
#include <thread>
#include <utility>

namespace pwisp {

namespace {

constexpr const char* kClientName = "pwisp";
// How long the end of the program waits for the speech thread to hand over what is left. The
// service answers each message in well under a millisecond; one that has not answered by then
// is stopped or hung, and the program ends without it.
constexpr auto kEndWait = std::chrono::milliseconds(200);

// How long the service may take to hand a message to its voice: a cancel within it may miss it.
constexpr auto kHandOver = std::chrono::milliseconds(100);

struct Sentence {
    std::string words;
    Urgency urgency = Urgency::polite;
};

} // namespace

// The speech thread's link to the service, from its start to its end. Only the thread moves it.
enum class SpeechLink {
    connecting,  // spd_open2 under way: a stopped service holds it here
    open,        // sentences and hushes are passed on
    unreachable, // no service: sentences are dropped
    closed,      // the thread is done with the service: nothing of the program waits for it
};

struct SpeechService::Shared {
    std::function<void(const std::string&)> warn;
    std::mutex mutex;
    std::condition_variable wake;
    // What the game asks of the thread: sentences to say, a hush, the end.
    std::deque<Sentence> waiting;
    bool cancel = false;
    bool stopping = false;
    SpeechLink link = SpeechLink::connecting;
    std::condition_variable linkMoved;
};

namespace {

SPDConnection* connect(const std::function<void(const std::string&)>& warn)
{
    char* error = nullptr;
    SPDConnection* connection = spd_open2(kClientName, "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    if (connection == nullptr) {
        // The library's reason comes in several lines; the warning is one.
        std::string reason = error != nullptr ? error : "speech-dispatcher did not answer";
        std::free(error);
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        while (!reason.empty() && reason.back() == ' ') {
            reason.pop_back();
        }
        warn("no speech service: " + reason);
    }
    return connection;
}

void moveLink(SpeechService::Shared& shared, SpeechLink link)
{
    const std::lock_guard<std::mutex> lock(shared.mutex);
    shared.link = link;
    shared.linkMoved.notify_all();
}

// The speech thread: every call of the service's is made here, so one that blocks (a service
// stopped halfway) blocks nothing else.
void speak(const std::shared_ptr<SpeechService::Shared>& shared)
{
    SPDConnection* connection = connect(shared->warn);
    moveLink(*shared, connection != nullptr ? SpeechLink::open : SpeechLink::unreachable);
    std::chrono::steady_clock::time_point lastSaid{};
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->stopping || shared->cancel || !shared->waiting.empty(); });
        if (shared->cancel) {
            shared->cancel = false;
            lock.unlock();
            if (connection != nullptr) {
                // A cancel while the service is still handing the last sentence to its voice
                // misses it (the sentence is then said whole, and the service believes nothing of
                // ours is speaking): wait until the hand-over is surely done.
                std::this_thread::sleep_until(lastSaid + kHandOver);
                spd_cancel(connection);
            }
            lock.lock();
            continue;
        }
        if (shared->waiting.empty()) {
            break; // stopping, with everything handed over
        }
        const Sentence sentence = std::move(shared->waiting.front());
        shared->waiting.pop_front();
        lock.unlock();
        if (connection != nullptr) {
            spd_say(connection, sentence.urgency == Urgency::assertive ? SPD_IMPORTANT : SPD_MESSAGE,
                    sentence.words.c_str());
            lastSaid = std::chrono::steady_clock::now();
        }
        lock.lock();
    }
    lock.unlock();
    if (connection != nullptr) {
        spd_close(connection);
    }
    moveLink(*shared, SpeechLink::closed);
}

} // namespace

SpeechService::SpeechService(std::function<void(const std::string&)> warn) : shared_(std::make_shared<Shared>())
{
    shared_->warn = std::move(warn);
    // The thread holds the shared state too: a thread left behind at the end still has it.
    std::thread([shared = shared_] { speak(shared); }).detach();
}

SpeechService::~SpeechService()
{
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_one();
    shared_->linkMoved.wait_for(lock, kEndWait, [this] { return shared_->link == SpeechLink::closed; });
}

void SpeechService::say(std::string_view words, Urgency urgency)
{
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->waiting.push_back({std::string(words), urgency});
    }
    shared_->wake.notify_one();
}

void SpeechService::hush()
{
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->waiting.clear();
        shared_->cancel = true;
    }
    shared_->wake.notify_one();
}

void SpeechService::sayInstead(std::string_view words)
{
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->waiting.clear();
    shared_->cancel = true;
    shared_->waiting.push_back({std::string(words), Urgency::polite});
    shared_->wake.notify_one();
}

} // namespace pwisp
