// Everything drawn on the board: the empty board with its legends at the start of a game, and
// the pegs, marker, clue markers and revealed answer during it. Reads the game state, never
// changes it, and keeps no state of its own: the picture is the only record of what was drawn.
#pragma once

#include "board_layout.h"
#include "game_state.h"
#include "run_time_services.h"

#include <string_view>

namespace pwisp {

class BoardPainter {
public:
    BoardPainter(const GameState& state, RunTimeServices& services) : state_(state), services_(services) {}
    // A copy would paint from the other painter's game state.
    BoardPainter(const BoardPainter&) = delete;
    BoardPainter& operator=(const BoardPainter&) = delete;

    // The whole board for the profile in force, its colour and clue keys and the score line.
    void drawBoard();

    void drawPeg(float column, float row, float color);
    void drawMarker(float column, float row);
    void eraseMarker(float column, float row);
    void drawClueMarker(float column, float slot, float clueColor);
    void revealAnswer();

private:
    void drawColorKey();
    void drawClueKey();

    BoardLayout layout() const { return layoutForProfile(state_.profileCode); }
    float row(float layoutRow) const { return scaledRow(layoutRow, state_.rowScale); }
    void printAt(float layoutRow, float column, std::string_view text);
    // An outline in color, then a fill from its centre with the same colour: a solid disc.
    void drawDisc(WorldPoint centre, float radius, float color);
    // A 4-colour look without clearing first: the disc, then for ringed looks the black centre.
    void drawFourColorPeg(WorldPoint centre, const FourColorLook& look);
    void drawMarkerRing(float column, float row, bool visible);

    const GameState& state_;
    RunTimeServices& services_;
};

} // namespace pwisp
