// What changes on the board during a game: pegs, the marker ring, clue markers and the revealed
// answer. Each fill starts at the centre of the circle drawn just before it and stops at its own
// colour, so a peg's fills never cross the board colour that lies between it and the marker ring.
#include "board_painter.h"
#include "rounding.h"

namespace pwisp {

void BoardPainter::drawFourColorPeg(WorldPoint centre, const FourColorLook& look)
{
    drawDisc(centre, board::kPegRadius, look.disc.code);
    if (look.ringed) {
        drawDisc(centre, board::kRingCentreRadius, 0.0F);
    }
}

void BoardPainter::drawPeg(float column, float row, float color)
{
    const WorldPoint centre = board::holeCentre(column, row);
    switch (layout()) {
    case BoardLayout::sixteenColor:
        // Back to the board colour first: the empty hole's dot or the earlier peg goes.
        services_.floodFill(centre, board::kBoardColor16);
        drawDisc(centre, board::kPegRadius, color);
        break;
    case BoardLayout::fourColor:
        if (const std::optional<FourColorLook> look = fourColorLookFor(color)) {
            // On a ringed peg this starts on its black centre and changes nothing; the new
            // outline lies on the old one, so the disc fill still covers everything inside.
            services_.floodFill(centre, board::kBoardColor4);
            drawFourColorPeg(centre, *look);
        }
        break;
    case BoardLayout::none:
        break;
    }
}

void BoardPainter::drawMarkerRing(float column, float row, bool visible)
{
    // Only profile 1 has its own sizes; every other code takes the 16-colour ring.
    const bool four = state_.profileCode == display_mode::k320x200;
    const float radius = four ? board::kMarkerRadius4 : board::kMarkerRadius16;
    float color = 0.0F;
    if (four) {
        color = visible ? board::kLineColor4 : board::kBoardColor4;
    } else {
        color = visible ? board::kLineColor16 : board::kBoardColor16;
    }
    services_.drawCircle(board::holeCentre(column, row), radius, color);
}

void BoardPainter::drawMarker(float column, float row)
{
    drawMarkerRing(column, row, true);
}

void BoardPainter::eraseMarker(float column, float row)
{
    drawMarkerRing(column, row, false);
}

void BoardPainter::drawClueMarker(float column, float slot, float clueColor)
{
    const BoardLayout boardLayout = layout();
    if (boardLayout == BoardLayout::none) {
        return;
    }
    float color = clueColor;
    if (boardLayout == BoardLayout::fourColor) {
        color = clueColor == kClueColors16.exact.code ? kClueColors4.exact.code : kClueColors4.colorOnly.code;
    }
    const long slotNumber = roundHalfEven(slot);
    if (slot != static_cast<float>(slotNumber) || slotNumber < 1 || slotNumber > 4) {
        return;
    }
    const board::ClueSlot& place = board::kClueSlots[static_cast<std::size_t>(slotNumber - 1)];
    drawDisc({board::columnCentreX(column) + place.dx, place.y}, board::kClueRadius, color);
}

void BoardPainter::revealAnswer()
{
    const BoardLayout boardLayout = layout();
    if (boardLayout == BoardLayout::none) {
        return;
    }
    const bool sixteen = boardLayout == BoardLayout::sixteenColor;
    // Clearing the box wipes out the letters of ANSWER and any earlier reveal.
    services_.drawBox(board::kAnswerBoxCorner, board::kAnswerBoxOppositeCorner,
                      sixteen ? board::kBoardColor16 : board::kBoardColor4, BoxStyle::filled);
    services_.drawBox(board::kAnswerBoxCorner, board::kAnswerBoxOppositeCorner,
                      sixteen ? board::kLineColor16 : board::kLineColor4, BoxStyle::outline);
    for (float row = 1.0F; row <= static_cast<float>(board::kRows); row += 1.0F) {
        const WorldPoint centre{board::kAnswerColumnX, board::rowCentreY(row)};
        const float code = state_.secretPattern[row];
        if (sixteen) {
            drawDisc(centre, board::kPegRadius, code);
        } else if (const std::optional<FourColorLook> look = fourColorLookFor(code)) {
            drawFourColorPeg(centre, *look);
        }
    }
}

} // namespace pwisp
