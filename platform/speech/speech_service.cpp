// Speech through speech-dispatcher (SSIP over its socket, autospawning the service as the
// desktop does). Polite sentences go at SPD_MESSAGE, which is queued and not cut short by
// later messages; assertive ones at SPD_IMPORTANT, which goes first.
#include "speech_service.h"

#include <algorithm>
#include <cstdlib>
#include <libspeechd.h>
#include <utility>

namespace pwisp {

namespace {

constexpr const char* kClientName = "pwisp";

} // namespace

SpeechService::SpeechService(std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)), thread_([this] { run(); })
{
}

SpeechService::~SpeechService()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SpeechService::say(std::string_view words, Urgency urgency)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back({std::string(words), urgency, false});
    }
    wake_.notify_one();
}

void SpeechService::sayInstead(std::string_view words)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        waiting_.clear();
        waiting_.push_back({std::string(words), Urgency::polite, true});
    }
    wake_.notify_one();
}

void SpeechService::run()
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
        warn_("no speech service: " + reason);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) {
            break; // stopping, with everything said
        }
        const Sentence sentence = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        if (connection != nullptr) {
            if (sentence.instead) {
                spd_cancel(connection);
            }
            spd_say(connection, sentence.urgency == Urgency::assertive ? SPD_IMPORTANT : SPD_MESSAGE,
                    sentence.words.c_str());
        }
        lock.lock();
    }
    if (connection != nullptr) {
        spd_close(connection);
    }
}

} // namespace pwisp
