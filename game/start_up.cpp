// A new game: fresh values, a new hidden pattern, the display profile, and the empty board.
#include "game_flow.h"
#include "random_choice.h"
#include "run_time_error.h"

#include <algorithm>
#include <cctype>

namespace pwisp {

PlayAgain GameFlow::startNewGame()
{
    setUpNewGame();
    return playColumns();
}

void GameFlow::setUpNewGame()
{
    GameState& s = state_;
    s.keyHelpShown = kFalse;
    s.score = 1000.0F;
    services_.seedRandom(services_.secondsSinceMidnight());
    for (s.loopIndex = 1.0F; s.loopIndex <= 6.0F; s.loopIndex += 1.0F) {
        s.colorTable[s.loopIndex] = dataLine_.read();
    }
    for (s.loopIndex = 1.0F; s.loopIndex <= 4.0F; s.loopIndex += 1.0F) {
        s.secretPattern[s.loopIndex] = s.colorTable[randomChoice(services_.nextRandom(), 6.0F)];
    }
    selectDisplayProfile();
    services_.clearScreen();
    board_.drawBoard();
    s.currentColumn = 1.0F;
    s.markerRow = 1.0F;
    for (s.loopIndex = 1.0F; s.loopIndex <= 4.0F; s.loopIndex += 1.0F) {
        s.guessColumn[s.loopIndex] = kEmptyRow;
        s.clueSlots[s.loopIndex] = s.loopIndex;
    }
    narrator_.boardDrawn();
}

bool GameFlow::trySetDisplayMode(float profileCode)
{
    try {
        services_.setDisplayMode(profileCode);
        return true;
    } catch (const RunTimeError&) {
        if (!modeTrapArmed_) {
            throw;
        }
        return false;
    }
}

void GameFlow::selectDisplayProfile()
{
    GameState& s = state_;
    modeTrapArmed_ = true;
    try {
        services_.clearScreen();
    } catch (const RunTimeError&) {
        // The only other failure the trap can see: report it the way the trap does and stop.
        services_.printNumber(0.0F);
        services_.printText("", LineEnd::newLine);
        throw ProgramExit(1);
    }

    // profileCode changes only after a switch succeeded.
    if (trySetDisplayMode(display_mode::k640x480)) {
        s.profileCode = display_mode::k640x480;
    } else if (trySetDisplayMode(display_mode::k640x350)) {
        s.profileCode = display_mode::k640x350;
    } else if (trySetDisplayMode(display_mode::k320x200)) {
        s.profileCode = display_mode::k320x200;
    }
    modeTrapArmed_ = false;

    // Whole-text equality: "EGA " or "EGA CGA" force nothing. The override runs after the
    // trial, so a display that took 12 is switched a second time (kept on purpose:
    // docs/fidelity.md).
    std::string tail = services_.commandTail();
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (tail == "EGA") {
        s.profileCode = display_mode::k640x350;
        services_.setDisplayMode(display_mode::k640x350);
    }
    if (tail == "CGA") {
        s.profileCode = display_mode::k320x200;
        services_.setDisplayMode(display_mode::k320x200);
    }

    if (s.profileCode == display_mode::k640x480) {
        s.rowScale = 1.2F;
    } else if (s.profileCode == display_mode::k320x200 || s.profileCode == display_mode::k640x350) {
        s.rowScale = 1.0F;
    }
}

} // namespace pwisp
