// The game flow: start-up with the introduction, then one game after another until the player
// declines a replay. A replay goes round the loop in run(); no game is nested in another's call.
#pragma once

#include "board_painter.h"
#include "data_line.h"
#include "game_state.h"
#include "narrator.h"
#include "run_time_services.h"

#include <string>

namespace pwisp {

enum class PlayAgain { yes, no };
enum class ColumnKeysEnd { accepted, quit };

class GameFlow {
public:
    explicit GameFlow(RunTimeServices& services)
        : services_(services), board_(state_, services), narrator_(state_, services)
    {
    }
    // The board painter holds this flow's game state: a copy's painter would paint the original's.
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // Program start: seed, introduction, then games until the answer is not Y. Returns when
    // the program should end normally.
    void run();

    // One game from its set-up to the answer of the replay question.
    PlayAgain startNewGame();
    // The set-up part of a new game, up to the empty board and the first column.
    void setUpNewGame();
    // The columns of one game, then its end and the replay question.
    PlayAgain playColumns();
    // One column's keys, until it is handed in or the player gives up.
    ColumnKeysEnd readColumnKeys();
    // The clues and the score of the column just handed in.
    void evaluateColumn();
    // Every game value back to 0 or empty, the data line rewound, the mode trap off, and the
    // machine's drawing state and music reset.
    void resetProgramState();

    GameState& state() { return state_; }
    const GameState& state() const { return state_; }
    const Narrator& narrator() const { return narrator_; }

private:
    // The steps of the calls above.
    void selectDisplayProfile();
    bool trySetDisplayMode(float profileCode);

    void moveMarker(std::string& key, float column, float& row);
    void placeColor(float column, float row, const std::string& key);
    void toggleKeyHelp();

    float takeClueSlot();
    void showScore();

    PlayAgain finishGame();
    void flashMessage(const std::string& text);
    PlayAgain askPlayAgain();

    RunTimeServices& services_;
    GameState state_;
    BoardPainter board_;
    Narrator narrator_;
    DataLine dataLine_;
    bool modeTrapArmed_ = false;
};

void runGame(RunTimeServices& services);

} // namespace pwisp
