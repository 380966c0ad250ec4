// What the command line tells a front end: the display it imitates, the command tail, the
// script, and the front end's own settings.
#pragma once

#include "machine.h"
#include "picture_fit.h"
#include "script.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pwisp {

struct FrontEndOptions {
    AcceptedProfiles accepted;
    std::string commandTail;      // the words after the options, joined by single blanks
    std::optional<Script> script; // already parsed: a bad script never starts the program
    bool mute = false;
    // Window only.
    bool fullscreen = false;
    int scale = 0;           // 0: the largest whole multiple that fits the desktop
    bool fourByThree = true; // false: square pixels, the picture's own shape
    Scaling scaling = Scaling::sharp;
    bool speak = false; // the game's account to the desktop's speech service
    // Headless only.
    int startClock_centiseconds = 12 * 60 * 60 * 100; // time of day the virtual clock starts at
    std::optional<std::filesystem::path> wavPath;
    std::optional<std::filesystem::path> narrationPath; // the account of the game, one line a sentence
};

} // namespace pwisp
