// The window's voice: the game's account sent to the desktop's speech service through
// speech-dispatcher's library. Used by the window front end with --speak; the only code that
// includes speech-dispatcher's headers.
#pragma once

#include "run_time_services.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace pwisp {

// Sentences are handed to a thread of its own, which connects and talks to the service, so a
// slow or missing service never holds up the game: say() only queues.
class SpeechService {
public:
    // warn is called once, from the speech thread, when no speech service can be reached; the
    // sentences are then dropped.
    explicit SpeechService(std::function<void(const std::string&)> warn);
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;
    ~SpeechService();

    // Polite sentences wait their turn; assertive ones go before them.
    void say(std::string_view words, Urgency urgency);
    // What the player asked for: whatever is being said or waits is dropped for it.
    void sayInstead(std::string_view words);

private:
    struct Sentence {
        std::string words;
        Urgency urgency = Urgency::polite;
        bool instead = false;
    };
    void run();

    std::function<void(const std::string&)> warn_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Sentence> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace pwisp
