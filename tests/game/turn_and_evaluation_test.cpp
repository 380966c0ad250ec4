// One game's turns on a machine where no time passes: keys at the marker, and handing columns in.
#include "board_fixture.h"
#include "game_flow.h"
#include "still_services.h"
#include "tracing_services.h"

#include <gtest/gtest.h>
#include <sstream>

namespace pwisp::testing {
namespace {

// Queues scripted keys, lets the game flow consume them, and checks the outcome through three
// views: the game state, the pixels or text on the emulated screen, and the trace of service
// calls. Calls run from flow through tracer into services, so those members are declared after the
// objects they refer to. Construction already sets up a new game, and a test then overwrites the
// secret pattern before entering a column. The tracer's clock is fixed at 0.0, which makes trace
// lines comparable as exact text.
struct Game {
    explicit Game(AcceptedProfiles accepted = {}, std::string tail = "")
        : services(accepted, std::move(tail)), tracer(
                                                   services, [] { return 0.0; }, trace),
          flow(tracer)
    {
        flow.setUpNewGame();
    }

    // Rows are numbered from 1 and indexed by float, while the array starts at 0, so codes[0]
    // becomes row 1. Call it after construction, or the new game's setup comes later than the
    // chosen pattern.
    void setPattern(std::array<float, 4> codes)
    {
        for (int row = 1; row <= 4; ++row) {
            flow.state().secretPattern[static_cast<float>(row)] = codes[static_cast<std::size_t>(row - 1)];
        }
    }
    void type(std::initializer_list<KeyStroke> keys)
    {
        for (KeyStroke key : keys) {
            services.keyboard().push(key);
        }
    }
    // Colours the four rows of the current column with digit keys, row 1 first, and hands it in.
    void enterColumn(const std::string& digits)
    {
        for (char digit : digits) {
            if (digit != '.') {
                type({KeyStroke::plain(static_cast<std::uint8_t>(digit))});
            }
            // The marker moves even when "." skipped the colour key, which leaves that row empty.
            // Four moves wrap it back to the row it started on, ready for the next column.
            type({KeyStroke::extended(scan::up)});
        }
        type({KeyStroke::plain(chars::enter)});
        // A failed ASSERT leaves only this helper, so the column is not evaluated but the calling
        // test carries on.
        ASSERT_EQ(flow.readColumnKeys(), ColumnKeysEnd::accepted);
        flow.evaluateColumn();
    }
    // Counts clues by sampling one pixel at the centre of each slot. Colour 0 marks an exact hit
    // and 15 a colour-only hit; an unused slot shows neither, so it adds to neither count.
    int cluePixels(float column, int color) const
    {
        int found = 0;
        const FrameBuffer& frame = services.machine().frame();
        for (const board::ClueSlot& slot : board::kClueSlots) {
            const WorldPoint centre{board::columnCentreX(column) + slot.dx, slot.y};
            const PixelPoint p =
                WorldWindow(1, 145, 1000, -105, frame.width(), frame.height()).toPixel(centre.x, centre.y);
            found += frame.at(p.x, p.y) == color ? 1 : 0;
        }
        return found;
    }
    std::string text(int row, int column, std::size_t length) const
    {
        return gridText(services.machine(), row, column, length);
    }

    StillServices services;
    std::ostringstream trace;
    TracingServices tracer;
    GameFlow flow;
};

// The expected score is 1000 less 100 for the column, plus 25 for each exact clue and 10 for each
// colour-only clue. Pattern 7,7,1,2 against keys "1211" (7,1,7,7) has row 1 exact; the 1 and one
// further 7 match elsewhere, and the last 7 finds no peg left. That gives 900 + 25 + 20 = 945.
struct EvaluationCase {
    std::array<float, 4> pattern;
    std::string guessDigits; // keys for rows 1..4
    int exact = 0;
    int colorOnly = 0;
    float score = 0;
    bool won = false;
    const char* name = "";
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const EvaluationCase& c, std::ostream* os)
{
    *os << c.name;
}

class Evaluation : public ::testing::TestWithParam<EvaluationCase> {};

TEST_P(Evaluation, CluesScoreAndTheNextColumn)
{
    const EvaluationCase& c = GetParam();
    Game game;
    game.setPattern(c.pattern);
    game.enterColumn(c.guessDigits);
    const GameState& s = game.flow.state();
    EXPECT_EQ(game.cluePixels(1, 0), c.exact);
    EXPECT_EQ(game.cluePixels(1, 15), c.colorOnly);
    EXPECT_EQ(s.score, c.score);
    EXPECT_EQ(s.gameWon, flag(c.won));
    // The column advances after a winning guess too, so this holds for every case.
    EXPECT_EQ(s.currentColumn, 2.0F);
    for (float row = 1; row <= 4; row += 1) {
        // The next column must start with no colours carried over and with the clue slots back in
        // plain order.
        EXPECT_EQ(s.guessColumn[row], kEmptyRow);
        EXPECT_EQ(s.clueSlots[row], row);
    }
    std::string expected = "Score =  ";
    expected += std::to_string(static_cast<int>(c.score));
    expected += ' ';
    EXPECT_EQ(game.text(28, 60, expected.size()), expected);
}

// Keys: 1=7, 2=1, 3=2, 4=4, 5=0, 6=14.
INSTANTIATE_TEST_SUITE_P(
    Cases, Evaluation,
    ::testing::Values(EvaluationCase{{7, 7, 1, 2}, "1211", 1, 2, 945, false, "one_exact_two_colour_only"},
                      EvaluationCase{{4, 1, 2, 2}, "2222", 1, 0, 925, false, "one_exact_only"},
                      EvaluationCase{{4, 0, 14, 7}, "4561", 4, 0, 1000, true, "all_right_wins"},
                      EvaluationCase{{7, 7, 7, 7}, "2345", 0, 0, 900, false, "no_common_colour"},
                      EvaluationCase{{1, 2, 4, 0}, "3254", 0, 4, 940, false, "all_colours_wrong_places"},
                      // The guess's 7 claims one of the pattern's two 7s, not both: two markers, not three.
                      EvaluationCase{{7, 0, 2, 7}, "3122", 0, 2, 920, false, "a_guess_peg_claims_one_pattern_peg"}),
    [](const ::testing::TestParamInfo<EvaluationCase>& testCase) { return std::string(testCase.param.name); });

TEST(Evaluation, AnIncompleteColumnIsRefusedWithABeepAndNothingElse)
{
    // Whichever row is empty, the top one included; "." leaves a row empty.
    for (const std::string digits : {".211", "1.11", "12.1", "121.", "...."}) {
        SCOPED_TRACE(digits);
        Game game;
        game.setPattern({7, 7, 1, 2});
        // Enter is still reported as accepted for an incomplete column; the refusal comes from
        // evaluateColumn, which is why the helper's own assertion passes here.
        game.enterColumn(digits);
        const GameState& s = game.flow.state();
        EXPECT_EQ(s.currentColumn, 1.0F);
        EXPECT_EQ(s.score, 1000.0F);
        for (int row = 1; row <= 4; ++row) {
            const char digit = digits[static_cast<std::size_t>(row - 1)];
            // Colours already entered survive the refusal, so the player can fill the gap: key 1
            // stored 7 and key 2 stored 1.
            const float expected = digit == '.' ? kEmptyRow : (digit == '1' ? 7.0F : 1.0F);
            EXPECT_EQ(s.guessColumn[static_cast<float>(row)], expected) << "row " << row;
        }
        EXPECT_EQ(game.cluePixels(1, 0) + game.cluePixels(1, 15), 0);
        EXPECT_NE(game.trace.str().find(" beep"), std::string::npos);
    }
}

// Each clueless column costs the full 100, so ten take 1000 down to exactly 0, and the column
// counter ends one past the last column.
TEST(Evaluation, TenColumnsWithoutCluesLoseWithScoreZero)
{
    Game game;
    game.setPattern({14, 14, 14, 14});
    for (int column = 1; column <= 10; ++column) {
        game.enterColumn("1111");
    }
    EXPECT_EQ(game.flow.state().currentColumn, 11.0F);
    EXPECT_EQ(game.flow.state().score, 0.0F);
    EXPECT_FALSE(isTrue(game.flow.state().gameWon));
    EXPECT_EQ(game.text(28, 60, 14), "Score =  0    ") << "no digit of an earlier score stays";
}

TEST(Evaluation, CluesTakeDifferentSlots)
{
    // Twenty seeds vary the random choices. If two clues landed in one slot, the later would cover
    // the earlier and fewer than four pixels would match.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Game game;
        game.services.seedRandom(static_cast<float>(attempt));
        game.setPattern({1, 2, 4, 0});
        game.enterColumn("3254");
        EXPECT_EQ(game.cluePixels(1, 15), 4) << "four colour-only clues fill all four slots";
    }
}

TEST(TurnInput, MarkerWrapsBothWays)
{
    Game game;
    // Each batch ends with Enter because that is what makes readColumnKeys return. The marker
    // keeps its row between calls, so the batches build on each other: 1 to 4, back to 1, then up
    // to 3.
    game.type({KeyStroke::extended(scan::down), KeyStroke::plain(chars::enter)});
    game.flow.readColumnKeys();
    EXPECT_EQ(game.flow.state().markerRow, 4.0F);
    game.type({KeyStroke::extended(scan::up), KeyStroke::plain(chars::enter)});
    game.flow.readColumnKeys();
    EXPECT_EQ(game.flow.state().markerRow, 1.0F);
    game.type({KeyStroke::extended(scan::left), KeyStroke::extended(scan::up), KeyStroke::extended(scan::up),
               KeyStroke::plain(chars::enter)});
    game.flow.readColumnKeys();
    EXPECT_EQ(game.flow.state().markerRow, 3.0F) << "other extended keys do nothing";
    EXPECT_EQ(game.flow.state().lastKey, "\r");
}

TEST(TurnInput, DigitFiveStoresBlackWhichIsAFilledRow)
{
    Game game;
    // Keys 9 and 0 name no colour and must leave the stored value alone. Black is code 0, so
    // emptiness has to be tested against kEmptyRow, not against zero.
    game.type({KeyStroke::plain('5'), KeyStroke::plain('9'), KeyStroke::plain('0'), KeyStroke::plain(chars::enter)});
    game.flow.readColumnKeys();
    EXPECT_EQ(game.flow.state().guessColumn[1], 0.0F);
}

TEST(TurnInput, HelpLineTogglesOnlyInTheSixteenColourProfiles)
{
    Game vga;
    vga.type({KeyStroke::extended(scan::f1), KeyStroke::plain(chars::enter)});
    vga.flow.readColumnKeys();
    EXPECT_EQ(vga.text(30, 1, 13), "\x12 Move Marker");
    EXPECT_EQ(vga.text(30, 63, 8), "Q Quit  ");
    EXPECT_TRUE(isTrue(vga.flow.state().keyHelpShown));
    // Dropping the earlier output makes the search below see only the calls that erase the line.
    vga.trace.str("");
    vga.type({KeyStroke::extended(scan::f1), KeyStroke::plain(chars::enter)});
    vga.flow.readColumnKeys();
    EXPECT_EQ(vga.text(30, 1, 80), std::string(80, ' '));
    EXPECT_FALSE(isTrue(vga.flow.state().keyHelpShown));
    // The screen cannot tell how many blanks erased the line; the calls can: exactly 69.
    EXPECT_NE(vga.trace.str().find("setTextCursor 30 1\n0.00 printText \"" + std::string(69, ' ') + "\" noLineEnd\n"),
              std::string::npos)
        << vga.trace.str();

    // Only the third profile is accepted, which forces 320x200 with its 40-column text; there F1
    // must leave the bottom row blank.
    Game cga(AcceptedProfiles{false, false, true});
    ASSERT_EQ(cga.flow.state().profileCode, display_mode::k320x200);
    cga.type({KeyStroke::extended(scan::f1), KeyStroke::plain(chars::enter)});
    cga.flow.readColumnKeys();
    EXPECT_EQ(cga.text(25, 1, 40), std::string(40, ' '));
}

TEST(TurnInput, QuestionMarkRevealsAndQuitEndsTheColumnLoop)
{
    Game game;
    game.setPattern({14, 0, 4, 2});
    // The reveal does not end the loop, so Enter has to follow it. The score stays at 1000 because
    // nothing is evaluated.
    game.type({KeyStroke::plain('?'), KeyStroke::plain(chars::enter)});
    EXPECT_EQ(game.flow.readColumnKeys(), ColumnKeysEnd::accepted);
    EXPECT_EQ(game.flow.state().score, 1000.0F);
    const FrameBuffer& frame = game.services.machine().frame();
    const PixelPoint top = WorldWindow(1, 145, 1000, -105, 640, 480).toPixel(908, 85);
    EXPECT_EQ(frame.at(top.x, top.y), 2) << "pattern row 4 shown in the answer box";

    for (char quit : {'q', 'Q'}) {
        Game quitter;
        // No Enter is queued, so the quit key alone must end the loop, in either case.
        quitter.type({KeyStroke::plain(static_cast<std::uint8_t>(quit))});
        EXPECT_EQ(quitter.flow.readColumnKeys(), ColumnKeysEnd::quit);
    }
}

} // namespace
} // namespace pwisp::testing
