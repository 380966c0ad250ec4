// pwisp.exe is a program of the Windows GUI subsystem, so that a window is all a player sees
// when starting it from the Start menu or Explorer. Such a program gets no console of its own:
// when started from one (cmd, PowerShell), it takes its parent's for the standard streams the
// parent did not hand over, so the headless mode, --help and --version print there. Streams
// that were redirected to a file or a pipe stay as they are.
#include <cstdio>
#include <windows.h>

namespace {

bool handedOver(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

struct ParentConsole {
    ParentConsole()
    {
        const bool input = handedOver(STD_INPUT_HANDLE);
        const bool output = handedOver(STD_OUTPUT_HANDLE);
        const bool error = handedOver(STD_ERROR_HANDLE);
        if ((input && output && error) || AttachConsole(ATTACH_PARENT_PROCESS) == 0) {
            return;
        }
        if (!input) {
            (void)std::freopen("CONIN$", "r", stdin);
        }
        if (!output) {
            (void)std::freopen("CONOUT$", "w", stdout);
        }
        if (!error) {
            (void)std::freopen("CONOUT$", "w", stderr);
        }
    }
};

// Before main, and before anything is written.
const ParentConsole parentConsole;

} // namespace
