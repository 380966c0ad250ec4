// What the page's address tells the web front end, the counterpart of the command line:
// ?display=vga|ega|cga|text, ?tail=WORDS (the command tail, e.g. tail=ega), ?clock=HH:MM:SS.hh
// (the time of day the clock starts at, for tests) and ?mute=1. Plain C++, tested natively.
#pragma once

#include "machine.h"
#include "named_choices.h"

#include <optional>
#include <string>
#include <string_view>

namespace pwisp {

struct WebOptions {
    AcceptedProfiles accepted;
    std::string commandTail;
    // Without it the clock is the local time of day, as in the window.
    std::optional<int> startClock_centiseconds;
    bool mute = false;
    // Parameters the page did not understand, for the page to show ("display=xga").
    std::string refused;
};

// query is the address's search part, with or without its leading "?".
WebOptions parseWebOptions(std::string_view query);

// %XX escapes and "+" for a blank, as forms and URLSearchParams write them.
std::string decodeQueryText(std::string_view text);

} // namespace pwisp
