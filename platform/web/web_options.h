// What the page's address tells the web front end, the counterpart of the command line:
// ?display=vga|ega|cga|text, ?tail=WORDS (the command tail, e.g. tail=ega), ?clock=HH:MM:SS.hh
// (the time of day the clock starts at, for tests) and ?mute=1. Checked as the command line
// checks its options: a bad value, an unknown name or a repeated value stops the program before
// it starts, with a line that names it. Plain C++, tested natively.
#pragma once

#include "machine.h"
#include "named_choices.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pwisp {

struct WebOptions {
    AcceptedProfiles accepted;
    std::string commandTail;
    // Without it the clock is the local time of day, as in the window.
    std::optional<int> startClock_centiseconds;
    bool mute = false;
    // One line for each parameter the page cannot take, naming it and what it accepts
    // ("display=xga: bad display 'xga', expected vga|ega|cga|text"), in the address's order.
    // The program starts only when there are none.
    std::vector<std::string> problems;
    // The parameters that could be taken, as the address wrote them ("display=ega&mute=1"): the
    // address of a start without the refused ones.
    std::string kept;
};

// query is the address's search part, with or without its leading "?".
WebOptions parseWebOptions(std::string_view query);

// %XX escapes and "+" for a blank, as forms and URLSearchParams write them.
std::string decodeQueryText(std::string_view text);

// Decoded text from the address as a message quotes it: control bytes (a NUL among them, which
// would cut the message short on its way to the page) and the backslash are written \xNN.
std::string shownQueryText(std::string_view text);

} // namespace pwisp
