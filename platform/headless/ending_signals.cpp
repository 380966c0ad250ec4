// The flag the handlers set: the only state a signal handler may touch safely.
#include "ending_signals.h"

#include <array>
#include <csignal>
#include <cstdlib>

namespace pwisp {

namespace {

using Handler = void (*)(int);

#ifdef SIGHUP
constexpr std::array<int, 3> kEndingSignals{SIGINT, SIGTERM, SIGHUP};
#else
// Windows has no hang-up signal.
constexpr std::array<int, 2> kEndingSignals{SIGINT, SIGTERM};
#endif

// Process-wide by nature: signals are delivered to the process, not to an object.
volatile std::sig_atomic_t caughtSignal = 0;
std::array<Handler, kEndingSignals.size()> previous{};

extern "C" void noteEndingSignal(int signal)
{
    if (caughtSignal == 0) {
        caughtSignal = signal;
    }
    // Where a handler is reset to the default on delivery, a second signal is caught too.
    std::signal(signal, noteEndingSignal);
}

} // namespace

EndingSignalsCaught::EndingSignalsCaught()
{
    // std::signal on glibc keeps the handler and restarts an interrupted write, so an output
    // being written is not cut short by the signal.
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        previous[i] = std::signal(kEndingSignals[i], noteEndingSignal);
    }
}

EndingSignalsCaught::~EndingSignalsCaught()
{
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        std::signal(kEndingSignals[i], previous[i] == SIG_ERR ? SIG_DFL : previous[i]);
    }
}

int caughtEndingSignal()
{
    return caughtSignal;
}

void endBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // Only reached if the signal's default action is to go on.
    std::_Exit(128 + signal);
}

} // namespace pwisp
