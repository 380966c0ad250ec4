// The introduction on the start-up text screen: the rules page, a tune, the title sliding
// together, a key wait, the notice page and a second key wait. Runs once per program run.
#pragma once

#include "game_state.h"
#include "run_time_services.h"

#include <array>
#include <string_view>

namespace pwisp {

// flashColor, loopIndex and answerKey serve as scratch; the game sets them again before use.
void runIntroduction(GameState& state, RunTimeServices& services);

inline constexpr std::array<std::string_view, 20> kRulesPage{
    "       Pigmento Wisp is a variation of a game that has been played using",
    "       paper and pencil or colored pegs for many years. It is a pattern",
    "       recognition game where one player establishes a hidden pattern and",
    "       the second player tries to determine the pattern by making",
    "       successive guesses and then receiving clues on the accuracy of each",
    "       guess.",
    "",
    "       In this version the computer establishes the pattern and provides",
    "       the clues. The pattern will consist of four circles chosen from six",
    "       colors placed in a column. Duplicate colors are permitted. There is",
    "       a white marker circle that is moved up and down the column with the",
    "       arrow keys. Place the marker over the position you desire to color",
    "       and then make your color choice by hitting the numbered key",
    "       matching your desired color. Hit enter to accept a column. You will",
    "       then be given up to four clue markers above the column. One type",
    "       marker means a correct color and placement. Another type means a",
    "       correct color but not placed correctly. Hitting 'Q' can be used to",
    "       quit at any time.",
    "",
    "                        < Press Any Key to Continue >",
};

// The maker's address is a made-up one.
inline constexpr std::array<std::string_view, 13> kNoticePage{
    "       This program supports CGA, EGA and VGA graphics. If your monitor does",
    "       all three and you want CGA or EGA place CGA or EGA on the command line,",
    "       i.e. PWISP EGA.",
    "",
    "       ",
    "       ",
    "",
    "                                 Vavazo Software",
    "                                17 Lanternfly Lane",
    "                                 Wispmere, Nowhere 00000",
    "",
    "",
    "                          < Press Any Key to Continue >",
};

} // namespace pwisp
