// The empty board of a new game: frame, title, both legends, score line, the forty holes and the
// answer box. The order of drawing is what makes the flood fills come out right: each fill
// spreads until it meets its own colour, so whatever is already around a point decides it.
#include "board_painter.h"
#include "rounding.h"
#include "screen_words.h"

namespace pwisp {

void BoardPainter::printAt(float layoutRow, float column, std::string_view text)
{
    services_.setTextCursor(row(layoutRow), column);
    services_.printText(text, LineEnd::none);
}

void BoardPainter::drawDisc(WorldPoint centre, float radius, float color)
{
    services_.drawCircle(centre, radius, color);
    services_.floodFill(centre, color);
}

void BoardPainter::drawBoard()
{
    const BoardLayout boardLayout = layout();
    if (boardLayout == BoardLayout::none) {
        return;
    }
    const bool sixteen = boardLayout == BoardLayout::sixteenColor;
    const board::TextColumns& columns = sixteen ? board::kTextColumns16 : board::kTextColumns4;
    const float lineColor = sixteen ? board::kLineColor16 : board::kLineColor4;

    if (!sixteen) {
        // Background 0 and palette 1: black, cyan, magenta, white.
        services_.setTextColor(0.0F, 1.0F);
    }
    services_.setWorldWindow(board::kWindowCorner, board::kWindowOppositeCorner);
    if (sixteen) {
        services_.drawBox(board::kFrameCorner, board::kFrameOppositeCorner, board::kBoardColor16, BoxStyle::filled);
    }
    services_.drawBox(board::kFrameCorner, board::kFrameOppositeCorner, lineColor, BoxStyle::outline);

    services_.setTextCursor(row(board::kTitleRow), columns.title);
    if (sixteen) {
        services_.setTextColor(15.0F);
    }
    services_.printText(screen_words::kTitle, LineEnd::none);

    drawColorKey();
    drawClueKey();

    services_.setTextCursor(row(board::kScoreRow), columns.score);
    services_.printText(screen_words::kScore, LineEnd::none);
    services_.printNumber(state_.score);

    // Column by column, each from the lowest row up.
    const float holeColor = sixteen ? board::kHoleColor16 : board::kHoleColor4;
    for (float column = 1.0F; column <= static_cast<float>(board::kColumns); column += 1.0F) {
        for (float holeRow = 1.0F; holeRow <= static_cast<float>(board::kRows); holeRow += 1.0F) {
            drawDisc(board::holeCentre(column, holeRow), board::kHoleRadius, holeColor);
        }
    }

    // In the 16-colour layout the box keeps the board colour inside from the filled frame.
    services_.drawBox(board::kAnswerBoxCorner, board::kAnswerBoxOppositeCorner, lineColor, BoxStyle::outline);

    // Each letter takes the row nearest to 7 x rowScale + k, not k plus the rounded start. Text
    // repaints its whole cell, so the letters stand on black on the grey box (kept on purpose:
    // docs/fidelity.md).
    static constexpr const char* kAnswerLetters[] = {"A", "N", "S", "W", "E", "R"};
    const float firstRow = board::kAnswerLettersFirstRow * state_.rowScale;
    float k = 0.0F;
    for (const char* letter : kAnswerLetters) {
        services_.setTextCursor(static_cast<float>(roundHalfEven(firstRow + k)), columns.answerLetters);
        services_.printText(letter, LineEnd::none);
        k += 1.0F;
    }
}

void BoardPainter::drawColorKey()
{
    const BoardLayout boardLayout = layout();
    if (boardLayout == BoardLayout::sixteenColor) {
        services_.setTextColor(15.0F);
        printAt(board::kLegendHeadingRow, board::kTextColumns16.colorKeyHeading, "Color");
        printAt(board::kLegendTextRow, board::kTextColumns16.colorKeyHeading, "  Key");
        for (const ColorKeySample16& sample : kColorKey16) {
            services_.setTextColor(15.0F);
            printAt(board::kColorKeyDigitRow, sample.textColumn, sample.digit);
            const WorldPoint centre{sample.x, board::kColorKeySampleY};
            services_.drawCircle(centre, board::kPegRadius, sample.outlineColor);
            services_.floodFill(centre, sample.fillColor);
        }
    } else if (boardLayout == BoardLayout::fourColor) {
        printAt(board::kLegendHeadingRow, board::kTextColumns4.colorKeyHeading, "Color");
        printAt(board::kLegendTextRow, board::kTextColumns4.colorKeyHeading, "  Key");
        for (const ColorKeySample4& sample : kColorKey4) {
            printAt(board::kColorKeyDigitRow, sample.textColumn, sample.digit);
            drawFourColorPeg({sample.x, board::kColorKeySampleY}, sample.look);
        }
    }
}

void BoardPainter::drawClueKey()
{
    const BoardLayout boardLayout = layout();
    if (boardLayout == BoardLayout::sixteenColor) {
        printAt(board::kLegendHeadingRow, board::kTextColumns16.clueKeyHeading, "Clue");
        printAt(board::kLegendTextRow, board::kTextColumns16.clueKeyHeading, " Key");
        // A patch in the board's colours behind the two samples.
        services_.drawBox(board::kClueKeyPatchCorner, board::kClueKeyPatchOppositeCorner, board::kBoardColor16,
                          BoxStyle::filled);
        services_.drawBox(board::kClueKeyPatchCorner, board::kClueKeyPatchOppositeCorner, board::kLineColor16,
                          BoxStyle::outline);
        drawDisc(board::kClueKeyExact16, board::kClueRadius, kClueColors16.exact.code);
        drawDisc(board::kClueKeyColorOnly16, board::kClueRadius, kClueColors16.colorOnly.code);
        printAt(board::kLegendHeadingRow, board::kTextColumns16.clueKeyTexts, screen_words::kColorAndPlace);
        printAt(board::kLegendTextRow, board::kTextColumns16.clueKeyTexts, screen_words::kColorOnly);
    } else if (boardLayout == BoardLayout::fourColor) {
        printAt(board::kLegendHeadingRow, board::kTextColumns4.clueKeyHeading, "Clue");
        printAt(board::kLegendTextRow, board::kTextColumns4.clueKeyHeading, " Key");
        drawDisc(board::kClueKeyExact4, board::kClueRadius, kClueColors4.exact.code);
        drawDisc(board::kClueKeyColorOnly4, board::kClueRadius, kClueColors4.colorOnly.code);
        printAt(board::kLegendHeadingRow, board::kTextColumns4.clueKeyTexts, screen_words::kColorAndPlace);
        printAt(board::kLegendTextRow, board::kTextColumns4.clueKeyTexts, screen_words::kColorOnly);
    }
}

} // namespace pwisp
