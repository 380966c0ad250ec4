// The window's voice: the game's account sent to the desktop's speech service through
// speech-dispatcher's library. Used by the window front end with --speak; the only code that
// includes speech-dispatcher's headers.
#pragma once

#include "run_time_services.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pwisp {

// Sentences are handed to a thread of its own, which connects and talks to the service, so a
// slow or missing service never holds up the game: say() and hush() only leave word for it.
//
// The account keeps up with the player as a screen reader does: ordinary sentences are said in
// turn, alerts go before them (cutting short the one being said), and when the player moves on
// (hush) whatever is being said or waits is dropped, so the sentence the move brings is said at
// once and nothing the player has moved past comes after it.
class SpeechService {
public:
    // warn is called once, from the speech thread, when no speech service can be reached; the
    // sentences are then dropped.
    explicit SpeechService(std::function<void(const std::string&)> warn);
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;
    // Gives the thread a moment to hand over what is left; a service that does not answer
    // (stopped, hung) is left behind rather than holding the program's end.
    ~SpeechService();

    // Polite sentences wait their turn; assertive ones go first.
    void say(std::string_view words, Urgency urgency);
    // The player has moved on: what is being said and what waits is dropped.
    void hush();
    // What the player asked for (the board read out): said at once, with new sentences after it.
    void sayInstead(std::string_view words);

    // The state the speech thread and this object share; it outlives whichever goes last.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace pwisp
