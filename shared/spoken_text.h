// Screen text as it is said: what the account of the game (game and introduction) hands the
// front ends, made from the very texts the screen shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pwisp {

// One line of the screen as words: outer blanks dropped, a gap of two blanks or more (the key
// help's columns) said as a comma, the angle brackets round "< Press Any Key to Continue >" left
// unsaid.
std::string spokenLine(std::string_view line);

// A page of text as the sentences and lines it is read as, in order. Empty lines part its
// paragraphs. A paragraph that ends a sentence is prose, wrapped to the page: its lines are
// joined and said a sentence at a time (a full stop ends one, but not the stops inside an
// abbreviation such as "i.e."). Any other paragraph (an address, a prompt) is said line by line.
std::vector<std::string> spokenPage(const std::vector<std::string_view>& lines);

template <typename Lines> std::vector<std::string> spokenPage(const Lines& lines)
{
    return spokenPage(std::vector<std::string_view>(lines.begin(), lines.end()));
}

} // namespace pwisp
