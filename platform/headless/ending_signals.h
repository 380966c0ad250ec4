// SIGINT, SIGTERM and SIGHUP during a headless run: caught, so that the run ends the way a quit
// does (the sound file finished, the trace's last lines written, no picture half made) and the
// process can then end by the same signal. HeadlessServices looks at the flag as time passes.
#pragma once

namespace pwisp {

// While one stands, the three signals set a flag instead of ending the process; the previous
// handlers come back when it goes.
class EndingSignalsCaught {
public:
    EndingSignalsCaught();
    EndingSignalsCaught(const EndingSignalsCaught&) = delete;
    EndingSignalsCaught& operator=(const EndingSignalsCaught&) = delete;
    ~EndingSignalsCaught();
};

// The signal caught since the program started, or 0.
int caughtEndingSignal();

// Ends the process by signal number, as if it had never been caught (default action).
[[noreturn]] void endBySignal(int signal);

} // namespace pwisp
