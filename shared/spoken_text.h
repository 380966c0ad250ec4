// Screen text as it is said: what the account of the game (game and introduction) hands the
// front ends, made from the very texts the screen shows.
#pragma once

#include <string>
#include <string_view>

namespace pwisp {

// One line of the screen as words: outer blanks dropped, a gap of two blanks or more (the key
// help's columns) said as a comma, the angle brackets round "< Press Any Key to Continue >" left
// unsaid.
std::string spokenLine(std::string_view line);

// Lines of a page, each spoken, joined by single blanks; empty lines say nothing.
template <typename Lines> std::string spokenPage(const Lines& lines)
{
    std::string words;
    for (std::string_view line : lines) {
        const std::string spoken = spokenLine(line);
        if (spoken.empty()) {
            continue;
        }
        if (!words.empty()) {
            words += ' ';
        }
        words += spoken;
    }
    return words;
}

} // namespace pwisp
