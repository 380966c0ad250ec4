// Pegs, the marker ring, clue markers and the revealed answer, drawn on a fresh board.
#include "board_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace pwisp::testing {
namespace {

// The six colour codes a peg can take in these tests. In profile 1 the first three give solid pegs
// and the last three give rings with a black inside; PegLooks holds the exact colours.
constexpr std::array<float, 6> kCodes{7, 1, 2, 4, 0, 14};

// The colour the holes and the answer box sit on, needed wherever a test must undo a dot or prove
// that a spot was left alone. In profile 1 it equals the background 0, so a black peg centre there
// cannot be told from bare board by its centre pixel.
int boardColorOf(int profile)
{
    return profile == 1 ? 0 : 8;
}

// The parameter is the profile number. Most tests here draw the same end state along two paths and
// compare whole frames, so a single stray pixel fails them.
class PegsInEveryProfile : public ::testing::TestWithParam<int> {};

TEST_P(PegsInEveryProfile, APegInAnEmptyHoleLeavesNoTraceOfTheDot)
{
    const int profile = GetParam();
    for (float code : {7.0F, 14.0F}) { // one solid look, one ringed look in profile 1
        BoardFixture fresh(profile);
        fresh.painter.drawPeg(3, 2, code);
        // The same peg drawn where the dot had never been.
        BoardFixture reference(profile);
        const WorldPoint hole = board::holeCentre(3, 2);
        // Filling with the board colour from inside the dot repaints the dot and stops at the
        // board around it, which is already in that colour.
        reference.services.floodFill(hole, static_cast<float>(boardColorOf(profile)));
        // If the dot survived the fill, both boards would start out equal and the comparison below
        // would prove nothing. The dot is 3 in the 320x200 profile and 0 in the others.
        ASSERT_NE(reference.colorAt(hole), fresh.state.profileCode == display_mode::k320x200 ? 3 : 0) << "dot removed";
        reference.painter.drawPeg(3, 2, code);
        EXPECT_EQ(fresh.frame(), reference.frame()) << "code " << code;
    }
}

TEST_P(PegsInEveryProfile, RecolouringAHoleLeavesExactlyTheLastLook)
{
    const int profile = GetParam();
    // The ring remarks below hold for profile 1, where six codes share four colours; in profiles
    // 12 and 9 each of these pegs is solid.
    const std::vector<std::vector<float>> sequences{
        {7, 1, 2, 4, 0, 14}, // all six, ending on a ring
        {14, 7},             // ring to solid
        {7, 4, 1},           // solid, ring, solid
        {0, 0},              // the same colour twice
        {2, 0, 14, 4},       // ring to ring
    };
    for (const std::vector<float>& sequence : sequences) {
        // One board takes the whole sequence in the same hole, the other only its last code. They
        // match only if each peg fully covers the one before it, including a ring's black inside.
        BoardFixture pressed(profile);
        for (float code : sequence) {
            pressed.painter.drawPeg(5, 3, code);
        }
        BoardFixture once(profile);
        once.painter.drawPeg(5, 3, sequence.back());
        EXPECT_EQ(pressed.frame(), once.frame()) << "sequence ending in " << sequence.back();
    }
}

TEST_P(PegsInEveryProfile, APegInsideTheMarkerRingLeavesTheRingWhole)
{
    const int profile = GetParam();
    BoardFixture marked(profile);
    marked.painter.drawMarker(4, 4);
    // This has to be a copy, because the pegs drawn next change the live frame.
    const FrameBuffer withRing = marked.frame();
    const int ringColor = profile == 1 ? 3 : 15;
    for (float code : kCodes) {
        marked.painter.drawPeg(4, 4, code);
    }
    const FrameBuffer& after = marked.frame();
    int ringPixels = 0;
    // An untouched board tells ring pixels from others of the same colour. In profile 1 the hole's
    // dot is also 3, and without this check the pegs painting over it would count as damage to the
    // ring.
    BoardFixture plain(profile);
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (withRing.at(x, y) == ringColor && plain.frame().at(x, y) != ringColor) {
                ++ringPixels;
                EXPECT_EQ(after.at(x, y), ringColor) << x << "," << y;
            }
        }
    }
    // Guards against an empty pass: if the marker drew nothing, the loop above would find no pixel
    // to check.
    EXPECT_GT(ringPixels, 20);
}

TEST_P(PegsInEveryProfile, ErasingTheMarkerLeavesThePegAndTheBoardColour)
{
    const int profile = GetParam();
    for (float code : kCodes) {
        BoardFixture marked(profile);
        // The peg goes in while the marker is showing, so erasing has to remove the ring without
        // touching the peg inside it, for solid and ringed looks alike.
        marked.painter.drawMarker(2, 1);
        marked.painter.drawPeg(2, 1, code);
        marked.painter.eraseMarker(2, 1);
        BoardFixture unmarked(profile);
        unmarked.painter.drawPeg(2, 1, code);
        EXPECT_EQ(marked.frame(), unmarked.frame()) << "code " << code;
    }
}

TEST_P(PegsInEveryProfile, RevealingTwiceGivesTheSamePicture)
{
    const int profile = GetParam();
    BoardFixture board(profile);
    // The pattern is filled from index 1 to 4, matching the board's rows. The four codes mix
    // looks: in profile 1, 7 is solid while 0, 14 and 4 are rings.
    board.state.secretPattern[1] = 0;
    board.state.secretPattern[2] = 14;
    board.state.secretPattern[3] = 7;
    board.state.secretPattern[4] = 4;
    board.painter.revealAnswer();
    const FrameBuffer once = board.frame();
    board.painter.revealAnswer();
    EXPECT_EQ(board.frame(), once);
    // The row and column are those of the first letter of ANSWER on the empty board. Text cells
    // and pixels are read separately, so painting over a letter does not remove it from the grid.
    EXPECT_EQ(board.textAt(profile == 12 ? 8 : 7, profile == 1 ? 36 : 73, 1), "A")
        << "the grid keeps the letter; its cell pixels are painted over";
}

// The generator turns 12 into "profile12". GoogleTest accepts only letters, digits and underscores
// in these names, and they must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(AllProfiles, PegsInEveryProfile, ::testing::Values(12, 9, 1),
                         [](const auto& testCase) { return "profile" + std::to_string(testCase.param); });

// Centre and ring are sampled apart because a solid peg has one colour at both points, while a
// ringed one differs. Code 4 in profile 1, for instance, is 0 at the centre and 1 further out.
struct PegLookCase {
    int profile = 0;
    float code = 0;
    int centreColor = 0;
    int ringColor = 0; // 15 world units right of the centre
};

class PegLooks : public ::testing::TestWithParam<PegLookCase> {};

TEST_P(PegLooks, EachCodeHasItsLook)
{
    const PegLookCase& c = GetParam();
    BoardFixture board(c.profile);
    board.painter.drawPeg(6, 2, c.code);
    const WorldPoint centre = board::holeCentre(6, 2);
    EXPECT_EQ(board.colorAt(centre), c.centreColor);
    EXPECT_EQ(board.colorAt({centre.x + 15, centre.y}), c.ringColor);
    // A point 40 units out lies beyond the peg and must still show the board, which catches a fill
    // that leaked through the outline.
    EXPECT_EQ(board.colorAt({centre.x + 40, centre.y}), boardColorOf(c.profile));
}

INSTANTIATE_TEST_SUITE_P(Looks, PegLooks,
                         ::testing::Values(PegLookCase{12, 7, 7, 7}, PegLookCase{12, 1, 1, 1}, PegLookCase{12, 2, 2, 2},
                                           PegLookCase{12, 4, 4, 4}, PegLookCase{12, 0, 0, 0},
                                           PegLookCase{12, 14, 14, 14}, PegLookCase{9, 0, 0, 0},
                                           PegLookCase{9, 14, 14, 14}, PegLookCase{1, 7, 1, 1}, PegLookCase{1, 1, 2, 2},
                                           PegLookCase{1, 2, 3, 3}, PegLookCase{1, 4, 0, 1}, PegLookCase{1, 0, 0, 2},
                                           PegLookCase{1, 14, 0, 3}),
                         [](const auto& testCase) {
                             // The code is cast to int first, since std::to_string on a float
                             // would give "7.000000" and a dot is not allowed in a test name.
                             return "profile" + std::to_string(testCase.param.profile) + "_code" +
                                    std::to_string(static_cast<int>(testCase.param.code));
                         });

// Slots 1 to 4 form a two-by-two block, left to right and then down, 10 units either side of the
// column's centre: slot 1 is at (565, 100) and slot 4 at (585, 110). Clue colours 0 and 15 are
// drawn as they are in profiles 12 and 9 but become 2 and 3 in profile 1.
struct ClueCase {
    int profile = 0;
    float slot = 0;
    float clueColor = 0;
    WorldPoint expectedAt;
    int expectedColor = 0;
};

class ClueMarkers : public ::testing::TestWithParam<ClueCase> {};

TEST_P(ClueMarkers, LandInTheirSlotInTheirColour)
{
    const ClueCase& c = GetParam();
    BoardFixture board(c.profile);
    // A copy from before the marker, against which the pixels around the slot are compared.
    const FrameBuffer before = board.frame();
    board.painter.drawClueMarker(7, c.slot, c.clueColor);
    EXPECT_EQ(board.colorAt(c.expectedAt), c.expectedColor);
    // Nothing else changes outside a small square around the slot.
    const PixelPoint centre = board.pixelOf(c.expectedAt);
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            // Leaves out a square of 7 by 7 pixels around the slot. ASSERT rather than EXPECT ends
            // the test at the first stray pixel instead of reporting thousands.
            if (std::abs(x - centre.x) > 3 || std::abs(y - centre.y) > 3) {
                ASSERT_EQ(board.frame().at(x, y), before.at(x, y)) << x << "," << y;
            }
        }
    }
}

// Column 7 is centred at x 575.
INSTANTIATE_TEST_SUITE_P(Slots, ClueMarkers,
                         ::testing::Values(ClueCase{12, 1, 0, {565, 100}, 0}, ClueCase{12, 2, 15, {585, 100}, 15},
                                           ClueCase{12, 3, 0, {565, 110}, 0}, ClueCase{12, 4, 15, {585, 110}, 15},
                                           ClueCase{9, 1, 15, {565, 100}, 15}, ClueCase{9, 4, 0, {585, 110}, 0},
                                           ClueCase{1, 1, 0, {565, 100}, 2}, ClueCase{1, 2, 15, {585, 100}, 3},
                                           ClueCase{1, 3, 15, {565, 110}, 3}, ClueCase{1, 4, 0, {585, 110}, 2}),
                         [](const auto& testCase) {
                             return "profile" + std::to_string(testCase.param.profile) + "_slot" +
                                    std::to_string(static_cast<int>(testCase.param.slot)) + "_colour" +
                                    std::to_string(static_cast<int>(testCase.param.clueColor));
                         });

// Tries the values just past each end of the valid range, 5 and 0, and expects the frame to stay
// as it was.
TEST(ClueMarkers, ASlotOutsideOneToFourDrawsNothing)
{
    BoardFixture board(12);
    const FrameBuffer before = board.frame();
    board.painter.drawClueMarker(7, 5, 0);
    board.painter.drawClueMarker(7, 0, 15);
    EXPECT_EQ(board.frame(), before);
}

TEST(RevealAnswer, BlackPegIsABlackDiscOnGreyOrAMagentaRing)
{
    for (int profile : {12, 9, 1}) {
        BoardFixture board(profile);
        for (float row = 1; row <= 4; row += 1) {
            board.state.secretPattern[row] = 0;
        }
        board.painter.revealAnswer();
        for (float row = 1; row <= 4; row += 1) {
            // 908 is the x of the revealed pegs in the answer box, and rowCentreY gives the same
            // row heights for rows 1 to 4 as the loop above filled.
            const WorldPoint centre{908, board::rowCentreY(row)};
            EXPECT_EQ(board.colorAt(centre), 0) << profile << " row " << row;
            // This point settles the look in profile 1: centre and board are both 0 there, so only
            // the ring in colour 2 shows that a peg was drawn.
            EXPECT_EQ(board.colorAt({centre.x + 15, centre.y}), profile == 1 ? 2 : 0);
            EXPECT_EQ(board.colorAt({862, centre.y}), boardColorOf(profile)) << "the box around it";
        }
    }
}

} // namespace
} // namespace pwisp::testing
