// The game's account of itself in words: what each move has just put on the screen, said once,
// and the whole board read out on request. It reads the game state and keeps its own record of
// the columns handed in, since the picture is the game's only record of them. GameFlow owns it.
#pragma once

#include "game_state.h"
#include "run_time_services.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pwisp {

// What a handed-in column showed: its pegs (rows 1 to 4) and its two kinds of clue.
struct HandedInColumn {
    std::array<float, 4> pegs{};
    int exact = 0;
    int colorOnly = 0;
};

class Narrator {
public:
    Narrator(const GameState& state, RunTimeServices& services) : state_(state), services_(services) {}
    Narrator(const Narrator&) = delete;
    Narrator& operator=(const Narrator&) = delete;

    // A new game's empty board: the title, the board's size, the colour key, the clue key and the
    // score; nothing when no display mode could take the board. The last game's account ends here.
    void boardDrawn();
    // The marker drawn at the start of a column's input; said only when the column is new.
    void columnBegins();
    void markerMoved();
    void pegColored(float row);
    void keyHelpToggled();
    void answerShown();
    void columnRefused();
    // After the score line is written, while the guess is still in the game state.
    void columnHandedIn();
    // The end message, once, at the first step of its slide.
    void messageShown(std::string_view message);
    void playAgainAsked();

    // The whole board in words: each handed-in column, the one being filled, the score, and the
    // answer once it has been shown.
    std::string readOut() const;

    // How a peg of this colour code looks in the profile in force, by its key digit and its
    // colour as the colour key shows it ("4 red", in 320x200 "4 cyan ring").
    std::string pegWords(float colorCode) const;

private:
    // Says said_, with the read-out as it stands after it (and the colour key's words, when given).
    void say(Urgency urgency, std::span<const std::string> colorKey = {});
    void appendPeg(std::string& out, float colorCode) const;
    void appendColumn(std::string& out, float column) const;
    // "2: 4 red", "3: empty".
    void appendHole(std::string& out, float row) const;
    // "rows 1 to 4: 1 grey, empty, 3 green, 3 green".
    void appendRows(std::string& out, const std::array<float, 4>& pegs) const;
    void appendReadOut(std::string& out) const;

    // What the account of one game has told, begun anew with each new board.
    struct GameAccount {
        std::vector<HandedInColumn> columns;
        float columnSaid = 0.0F;
        bool answerShown = false;
        std::string endMessage;
        bool askingPlayAgain = false;
    };

    const GameState& state_;
    RunTimeServices& services_;
    GameAccount game_;
    std::string said_;
    std::string board_;
    std::array<std::string, 6> keyWords_;
};

// "2 in colour and place, 1 in colour only", or "no pegs right".
std::string clueWords(int exact, int colorOnly);

} // namespace pwisp
