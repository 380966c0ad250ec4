// DisplayWait: a poll on the X connection itself, with the signals that end the program let in
// only while it sleeps.
#include "display_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <pthread.h>

namespace pwisp {

namespace {

sigset_t endingSignals()
{
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    return ending;
}

volatile std::sig_atomic_t hangUpArrived = 0;

void noteHangUp(int /*signal*/)
{
    hangUpArrived = 1;
}

} // namespace

DisplayWait::DisplayWait(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr) {
        connection_fd_ = ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
}

void DisplayWait::wait(std::chrono::microseconds timeout) const
{
    timeout = std::max(timeout, std::chrono::microseconds{1});
    if (connection_fd_ < 0) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>((timeout.count() + 999) / 1000));
        return;
    }
    // SDL's own wait on the connection sleeps through a signal (it polls again on EINTR), so a
    // SIGINT, SIGTERM or SIGHUP would only be seen when the wait times out. Held off from here,
    // one that arrives is let in by ppoll itself and ends it; one already caught is turned into a
    // quit by the pump below.
    const sigset_t ending = endingSignals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
    // A present waits for the server's reply and takes in whatever events came before it; those
    // are in Xlib's queue, not on the connection, so pump them out before sleeping on it.
    SDL_PumpEvents();
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && !HangUpEndsTheWindow::hungUp()) {
        pollfd connection{connection_fd_, POLLIN, 0};
        const timespec until{static_cast<std::time_t>(timeout.count() / 1'000'000),
                             static_cast<long>(timeout.count() % 1'000'000) * 1000L};
        ppoll(&connection, 1, &until, &previous);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

HangUpEndsTheWindow::HangUpEndsTheWindow()
{
    struct sigaction now {};
    if (sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction noting {};
    noting.sa_handler = &noteHangUp;
    sigemptyset(&noting.sa_mask);
    installed_ = sigaction(SIGHUP, &noting, &previous_) == 0;
}

HangUpEndsTheWindow::~HangUpEndsTheWindow()
{
    if (installed_) {
        sigaction(SIGHUP, &previous_, nullptr);
    }
}

bool HangUpEndsTheWindow::hungUp()
{
    return hangUpArrived != 0;
}

EndingSignalsHeldOff::EndingSignalsHeldOff()
{
    const sigset_t ending = endingSignals();
    pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeldOff::~EndingSignalsHeldOff()
{
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace pwisp
