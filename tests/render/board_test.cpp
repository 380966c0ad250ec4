// The empty board in each profile, looked at pixel by pixel and cell by cell.
#include "board_fixture.h"

#include <array>
#include <gtest/gtest.h>

namespace pwisp::testing {
namespace {

// What one profile's empty board should look like: colour numbers, hole radii in pixels, and text
// rows and columns. The cases below fill it by position, so a field added or moved here shifts the
// meaning of the numbers in each of them.
struct BoardCase {
    int profile = 0;
    int boardColor = 0;
    int lineColor = 0;
    int holeColor = 0;
    // The two radii are separate because pixels are not square in each profile: in profile 9 a
    // hole reaches 3 pixels sideways but only 2 up and down.
    int holeRadiusX_px = 0;
    int holeRadiusY_px = 0;
    int titleRow = 0;
    int titleColumn = 0;
    int headingRow = 0;
    int descriptionRow = 0;
    int digitRow = 0;
    int scoreRow = 0;
    int scoreColumn = 0;
    int firstLetterRow = 0;
    int letterColumn = 0;
    int clueKeyColumn = 0;
    int clueTextColumn = 0;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it must
// stay in the same namespace as BoardCase. Without it the parameter would be printed as raw bytes.
void PrintTo(const BoardCase& c, std::ostream* os)
{
    *os << "profile " << c.profile;
}

class EmptyBoard : public ::testing::TestWithParam<BoardCase> {};

TEST_P(EmptyBoard, FrameAndAnswerBoxInTheLayoutsColours)
{
    const BoardCase& c = GetParam();
    BoardFixture board(c.profile);
    // World coordinates, with y growing upwards. The first three points lie on the frame's
    // outline, and (850, 95) and (970, 15) on the answer box's.
    EXPECT_EQ(board.colorAt({1, 125}), c.lineColor);
    EXPECT_EQ(board.colorAt({1000, 1}), c.lineColor);
    EXPECT_EQ(board.colorAt({500, 125}), c.lineColor);
    EXPECT_EQ(board.colorAt({90, 50}), c.boardColor) << "inside the frame, between holes";
    EXPECT_EQ(board.colorAt({850, 95}), c.lineColor);
    EXPECT_EQ(board.colorAt({970, 15}), c.lineColor);
    EXPECT_EQ(board.colorAt({860, 20}), c.boardColor) << "inside the answer box";
    // The frame's top edge is at y 125, so 135 is just outside it and must not have been reached
    // by the board's fill.
    EXPECT_EQ(board.colorAt({500, 135}), 0) << "above the frame stays background";
}

TEST_P(EmptyBoard, FortyHolesAreSolidDiscsCentredOnTheirHoles)
{
    const BoardCase& c = GetParam();
    BoardFixture board(c.profile);
    // The loops use float counters because holeCentre is called with them; whole numbers this
    // small are exact in a float, so no column or row is missed.
    for (float column = 1; column <= 10; column += 1) {
        for (float row = 1; row <= 4; row += 1) {
            // The centre is converted once and the steps are then taken in pixels, so the ends of
            // the disc are tested exactly rather than through rounded world positions.
            const PixelPoint centre = board.pixelOf(board::holeCentre(column, row));
            SCOPED_TRACE(::testing::Message() << "column " << column << " row " << row);
            for (int dx = -c.holeRadiusX_px; dx <= c.holeRadiusX_px; ++dx) {
                EXPECT_EQ(board.colorAtPixel({centre.x + dx, centre.y}), c.holeColor);
            }
            for (int dy = -c.holeRadiusY_px; dy <= c.holeRadiusY_px; ++dy) {
                EXPECT_EQ(board.colorAtPixel({centre.x, centre.y + dy}), c.holeColor);
            }
            // Together with the runs above, one pixel further out on each side pins the radius
            // from both directions. With radii 3 and 2, 7 pixels across and 5 down must be hole,
            // and the next ones board.
            EXPECT_EQ(board.colorAtPixel({centre.x - c.holeRadiusX_px - 1, centre.y}), c.boardColor);
            EXPECT_EQ(board.colorAtPixel({centre.x + c.holeRadiusX_px + 1, centre.y}), c.boardColor);
            EXPECT_EQ(board.colorAtPixel({centre.x, centre.y - c.holeRadiusY_px - 1}), c.boardColor);
            EXPECT_EQ(board.colorAtPixel({centre.x, centre.y + c.holeRadiusY_px + 1}), c.boardColor);
        }
    }
}

TEST_P(EmptyBoard, TextsStandAtTheirRowsAndColumns)
{
    const BoardCase& c = GetParam();
    BoardFixture board(c.profile);
    EXPECT_EQ(board.textAt(c.titleRow, c.titleColumn, 13), "PIGMENTO WISP");
    EXPECT_EQ(board.textAt(c.headingRow, 1, 5), "Color");
    // The leading blanks belong to the expected text and fix how far the word is set in under the
    // line above.
    EXPECT_EQ(board.textAt(c.descriptionRow, 1, 5), "  Key");
    EXPECT_EQ(board.textAt(c.headingRow, c.clueKeyColumn, 4), "Clue");
    EXPECT_EQ(board.textAt(c.descriptionRow, c.clueKeyColumn, 4), " Key");
    EXPECT_EQ(board.textAt(c.headingRow, c.clueTextColumn, 13), "Color & Place");
    EXPECT_EQ(board.textAt(c.descriptionRow, c.clueTextColumn, 5), "Color");
    // A new game starts at 1000. The expected text is 14 characters long, counting the two blanks
    // before the number and the one after it.
    EXPECT_EQ(board.textAt(c.scoreRow, c.scoreColumn, 14), "Score =  1000 ");
    const std::string letters = "ANSWER";
    for (int k = 0; k < 6; ++k) {
        // The word runs downwards, one letter per row. In profile 12, which starts at row 8, k = 2
        // expects the "S" in row 10.
        EXPECT_EQ(board.textAt(c.firstLetterRow + k, c.letterColumn, 1), letters.substr(static_cast<std::size_t>(k), 1))
            << "letter " << k;
        EXPECT_EQ(board.textAt(c.firstLetterRow + k, c.letterColumn + 1, 1), " ");
    }
    // The blank cells just above and below show that the column holds these six letters and no
    // more.
    EXPECT_EQ(board.textAt(c.firstLetterRow - 1, c.letterColumn, 1), " ");
    EXPECT_EQ(board.textAt(c.firstLetterRow + 6, c.letterColumn, 1), " ");
}

TEST_P(EmptyBoard, ClueKeyShowsBothMarkerKinds)
{
    const BoardCase& c = GetParam();
    BoardFixture board(c.profile);
    // The key sits at a different x in the 4-colour layout and uses colours 2 and 3 for its two
    // markers, as the clue markers on the board do.
    if (c.profile == 1) {
        EXPECT_EQ(board.colorAt({595, -10}), 2);
        EXPECT_EQ(board.colorAt({595, -20}), 3);
        EXPECT_EQ(board.colorAt({620, -15}), 0) << "no patch in the 4-colour layout";
    } else {
        // The first sample is black and so is the screen behind the key, so it shows only because
        // of the patch in colour 8 checked below.
        EXPECT_EQ(board.colorAt({775, -10}), 0);
        EXPECT_EQ(board.colorAt({775, -20}), 15);
        EXPECT_EQ(board.colorAt({758, -15}), 8) << "the patch behind the samples";
        EXPECT_EQ(board.colorAt({750, -5}), 15) << "the patch's outline";
    }
}

TEST_P(EmptyBoard, ShownInTheLayoutsPalette)
{
    const BoardCase& c = GetParam();
    BoardFixture board(c.profile);
    const std::array<Rgb, 16> shown = board.services.machine().palette();
    // Only the first four entries are compared in profile 1, since that layout draws with colours
    // 0 to 3; the others must show the whole standard table.
    if (c.profile == 1) {
        // Black background, then cyan, magenta and white.
        const std::array<Rgb, 4> fourColors{
            {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};
        for (std::size_t i = 0; i < fourColors.size(); ++i) {
            EXPECT_EQ(shown[i], fourColors[i]) << "colour " << i;
        }
    } else {
        EXPECT_EQ(shown, kStandardPalette);
    }
}

INSTANTIATE_TEST_SUITE_P(AllProfiles, EmptyBoard,
                         ::testing::Values(BoardCase{12, 8, 15, 0, 3, 3, 2, 34, 19, 20, 22, 28, 60, 8, 73, 55, 66},
                                           BoardCase{9, 8, 15, 0, 3, 2, 2, 34, 16, 17, 18, 23, 60, 7, 73, 55, 66},
                                           BoardCase{1, 0, 3, 3, 2, 2, 2, 15, 16, 17, 18, 23, 25, 7, 36, 19, 26}),
                         [](const auto& testCase) { return "profile" + std::to_string(testCase.param.profile); });

// One sample of the colour key: the column of the digit that labels it and the x of its centre.
// The samples share the height y = -15, below the board's frame.
struct ColorKeySampleCase {
    int profile = 0;
    int digitColumn = 0;
    float x = 0.0F;
    int centreColor = 0;
    int ringColor = 0; // the colour 15 world units from the centre
};

class ColorKeySamples : public ::testing::TestWithParam<ColorKeySampleCase> {};

TEST_P(ColorKeySamples, SampleLooksAndDigits)
{
    const ColorKeySampleCase& c = GetParam();
    BoardFixture board(c.profile);
    const int digitRow = c.profile == 12 ? 22 : 18;
    // Checks only that the cell is not blank, not which digit it holds.
    EXPECT_NE(board.textAt(digitRow, c.digitColumn, 1), " ");
    EXPECT_EQ(board.colorAt({c.x, -15}), c.centreColor);
    // Both sides are probed so that a sample drawn off its centre fails even if one side happens
    // to match.
    EXPECT_EQ(board.colorAt({c.x + 15, -15}), c.ringColor);
    EXPECT_EQ(board.colorAt({c.x - 15, -15}), c.ringColor);
}

// The samples stand 100 units apart, from 125 to 625. Profile 12 covers all six and profile 9 only
// the last two. The prefixes SixteenColor and FourColor keep the two instantiations of this suite
// apart.
INSTANTIATE_TEST_SUITE_P(SixteenColor, ColorKeySamples,
                         ::testing::Values(ColorKeySampleCase{12, 10, 125, 7, 7}, ColorKeySampleCase{12, 19, 225, 1, 1},
                                           ColorKeySampleCase{12, 27, 325, 2, 2}, ColorKeySampleCase{12, 34, 425, 4, 4},
                                           ColorKeySampleCase{12, 42, 525, 0, 0},
                                           ColorKeySampleCase{12, 50, 625, 14, 14},
                                           ColorKeySampleCase{9, 42, 525, 0, 0},
                                           ColorKeySampleCase{9, 50, 625, 14, 14}),
                         [](const auto& testCase) {
                             return "profile" + std::to_string(testCase.param.profile) + "_column" +
                                    std::to_string(testCase.param.digitColumn);
                         });

// Here the samples are 50 units apart and show the same six looks as the pegs in profile 1: solid
// 1, 2 and 3, then a black inside with a ring in 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(FourColor, ColorKeySamples,
                         ::testing::Values(ColorKeySampleCase{1, 7, 155, 1, 1}, ColorKeySampleCase{1, 9, 205, 2, 2},
                                           ColorKeySampleCase{1, 11, 255, 3, 3}, ColorKeySampleCase{1, 13, 305, 0, 1},
                                           ColorKeySampleCase{1, 15, 355, 0, 2}, ColorKeySampleCase{1, 17, 405, 0, 3}),
                         [](const auto& testCase) {
                             return "profile" + std::to_string(testCase.param.profile) + "_column" +
                                    std::to_string(testCase.param.digitColumn);
                         });

// The table above expects 0 for this sample both at its centre and 15 units out, because the white
// ring lies further out still. This test looks for the ring itself.
TEST(ColorKeyBlackSample, IsAWhiteRingWithABlackInside)
{
    for (int profile : {12, 9}) {
        BoardFixture board(profile);
        const PixelPoint centre = board.pixelOf({525, -15});
        const int radius_px = 13; // world radius 20
        // Tests exactly on the outline, 13 pixels out, and then 2 pixels further in, where the
        // black must already have begun.
        EXPECT_EQ(board.colorAtPixel({centre.x + radius_px, centre.y}), 15) << profile;
        EXPECT_EQ(board.colorAtPixel({centre.x - radius_px, centre.y}), 15) << profile;
        EXPECT_EQ(board.colorAtPixel({centre.x + radius_px - 2, centre.y}), 0) << profile;
    }
}

TEST(UnknownProfile, DrawsNothing)
{
    // Set up by hand instead of through BoardFixture, so the first snapshot is of a screen without
    // a board. A display mode is still chosen, which gives the drawing calls a real frame they
    // could have changed.
    StillServices services;
    services.setDisplayMode(display_mode::k640x480);
    const FrameBuffer before = services.machine().frame();
    GameState state;
    // Zero is none of the profiles 12, 9 and 1, so each call below must return without drawing.
    state.profileCode = 0.0F;
    BoardPainter painter(state, services);
    painter.drawBoard();
    painter.drawPeg(1, 1, 7);
    painter.drawClueMarker(1, 1, 0);
    painter.revealAnswer();
    EXPECT_EQ(services.machine().frame(), before);
}

} // namespace
} // namespace pwisp::testing
