// The words the game writes on its screens that its spoken account says too, each written once:
// the board, the introduction and the end of a game print them, the narrator reads them.
#pragma once

#include <string_view>

namespace pwisp {

namespace screen_words {

// The title with the blank each of its two pieces carries on its outer side: the introduction
// slides the pieces together, and the blanks erase the previous frame's outermost letters.
inline constexpr std::string_view kFramedTitle = " PIGMENTO WISP ";
inline constexpr std::string_view kTitle = kFramedTitle.substr(1, kFramedTitle.size() - 2);
inline constexpr std::string_view kTitleLeftPiece = kFramedTitle.substr(0, kFramedTitle.find(' ', 1));
inline constexpr std::string_view kTitleRightPiece = kFramedTitle.substr(kFramedTitle.find(' ', 1) + 1);

inline constexpr std::string_view kScore = "Score = ";
inline constexpr std::string_view kPlayAgain = "Play Again (Y)?";
// The clue key's two texts, beside the sample of each kind of clue marker.
inline constexpr std::string_view kColorAndPlace = "Color & Place";
inline constexpr std::string_view kColorOnly = "Color";

} // namespace screen_words

} // namespace pwisp
