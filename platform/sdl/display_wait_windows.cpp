// DisplayWait on Windows: SDL's own wait on the window's messages. Windows has no SIGINT or
// SIGTERM to hold off: a console's Ctrl+C and a closing window reach SDL as a quit event.
#include "display_wait.h"

#include <SDL.h>
#include <algorithm>

namespace pwisp {

DisplayWait::DisplayWait(SDL_Window* window)
{
    (void)window;
}

void DisplayWait::wait(std::chrono::microseconds timeout) const
{
    timeout = std::max(timeout, std::chrono::microseconds{1});
    SDL_WaitEventTimeout(nullptr, static_cast<int>((timeout.count() + 999) / 1000));
}

// Windows has no hang-up signal: a closed console ends the program through its console handler.
HangUpEndsTheWindow::HangUpEndsTheWindow() = default;

HangUpEndsTheWindow::~HangUpEndsTheWindow() = default;

bool HangUpEndsTheWindow::hungUp()
{
    return false;
}

EndingSignalsHeldOff::EndingSignalsHeldOff() = default;

EndingSignalsHeldOff::~EndingSignalsHeldOff() = default;

} // namespace pwisp
