// The few POSIX calls the window front end makes, as the Windows C runtime spells them.
// Included ahead of every file of the front end and of what builds on it by the Windows build
// (platform/sdl/CMakeLists.txt), so the files themselves stay as they are on Linux.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <sys/types.h>

// The display wait's header keeps a signal mask, which Windows' runtime names with a _.
using sigset_t = _sigset_t;

// A handle the program opens is not handed to programs it starts.
#ifndef O_CLOEXEC
#define O_CLOEXEC O_NOINHERIT
#endif

// The C runtime's own environment, which getenv reads (SDL's and the sound drivers' too).
inline int setenv(const char* name, const char* value, int overwrite)
{
    if (overwrite == 0 && std::getenv(name) != nullptr) {
        return 0;
    }
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

// An empty value takes the variable out of the environment.
inline int unsetenv(const char* name)
{
    return _putenv_s(name, "") == 0 ? 0 : -1;
}
