// The flag the handlers set: the only state a signal handler may touch safely.
#include "ending_signals.h"

#include <array>
#include <csignal>
#include <cstdlib>

namespace pwisp {

namespace {

constexpr std::array<int, 3> kEndingSignals{SIGINT, SIGTERM, SIGHUP};

// A process-wide flag by nature: signals are delivered to the process, not to an object.
volatile std::sig_atomic_t caughtSignal = 0;
std::array<struct sigaction, kEndingSignals.size()> previous{};

extern "C" void noteEndingSignal(int signal)
{
    if (caughtSignal == 0) {
        caughtSignal = signal;
    }
}

} // namespace

EndingSignalsCaught::EndingSignalsCaught()
{
    struct sigaction action {};
    action.sa_handler = noteEndingSignal;
    sigemptyset(&action.sa_mask);
    // Restarted, so a write of an output in progress is not cut short by the signal.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        sigaction(kEndingSignals[i], &action, &previous[i]);
    }
}

EndingSignalsCaught::~EndingSignalsCaught()
{
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        sigaction(kEndingSignals[i], &previous[i], nullptr);
    }
}

int caughtEndingSignal()
{
    return caughtSignal;
}

void endBySignal(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    std::raise(signal);
    // Only reached if the signal's default action is to go on.
    std::_Exit(128 + signal);
}

} // namespace pwisp
