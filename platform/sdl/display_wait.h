// Sleeping until the display has something for the window: used by the window front end's key
// waits, so that waiting for a key costs no wake-ups at all.
#pragma once

#include <SDL_video.h>
#include <chrono>
#include <csignal>

namespace pwisp {

class DisplayWait {
public:
    // Finds the window's connection to its display; where it cannot (a display other than X11),
    // wait() falls back to SDL's own wait.
    explicit DisplayWait(SDL_Window* window);

    // Gives the CPU away until the display connection has something to read, SIGINT, SIGTERM or
    // SIGHUP arrives, an SDL event is waiting, or the timeout passes; whatever ended it is left for
    // the next pump of events.
    void wait(std::chrono::microseconds timeout) const;
    void wait(int timeout_ms) const { wait(std::chrono::milliseconds(timeout_ms)); }
    // A signal ends the wait at once; else (SDL's own wait) only its timeout does.
    bool wakesOnSignals() const { return connection_fd_ >= 0; }

private:
    int connection_fd_ = -1;
};

// While it stands, SIGHUP (a closed terminal, a logged-out session) ends the window as SIGTERM
// does: the wait it arrives in ends at once and the next pump of events ends the program cleanly.
// A SIGHUP ignored from the start (nohup) stays ignored.
class HangUpEndsTheWindow {
public:
    HangUpEndsTheWindow();
    ~HangUpEndsTheWindow();
    HangUpEndsTheWindow(const HangUpEndsTheWindow&) = delete;
    HangUpEndsTheWindow& operator=(const HangUpEndsTheWindow&) = delete;

    static bool hungUp();

private:
#ifndef _WIN32
    struct sigaction previous_ {};
#endif
    bool installed_ = false;
};

// While one stands, SIGINT, SIGTERM and SIGHUP are held off on this thread, and a thread started
// meanwhile keeps them held off for good. The window's helper threads are started inside one: the
// kernel hands a signal to any thread that does not hold it off, and one taken by a helper (while
// the game thread holds them off between its waits) would only set a flag, leaving the game
// thread asleep in its display wait until the wait's timeout.
class EndingSignalsHeldOff {
public:
    EndingSignalsHeldOff();
    ~EndingSignalsHeldOff();
    EndingSignalsHeldOff(const EndingSignalsHeldOff&) = delete;
    EndingSignalsHeldOff& operator=(const EndingSignalsHeldOff&) = delete;

private:
    sigset_t previous_{};
};

} // namespace pwisp
