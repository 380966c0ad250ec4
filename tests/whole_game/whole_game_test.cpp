// Whole games played headless from scripts: winning, losing, giving up, and the replay question.
#include "headless_run.h"
#include "wait_seconds.h"

#include <gtest/gtest.h>

namespace pwisp::testing {
namespace {

// Plays scripted games to their end through HeadlessRun and judges them by the final flow state,
// the screen and the trace of machine operations. Each whole-game test builds a script whose lines
// hold the keys of a game or the answer to the replay question, calls runGames, and only then
// reads the results. flashSteps reduces a trace to the prints of one sliding message, so position,
// colour and pace can be compared step by step. The last two tests call waitSeconds directly,
// without playing a game.
constexpr AcceptedProfiles kCga{false, false, true};

// Row and column count from 1 and are turned into indices here. A row outside the dump throws from
// at(), and a text running past the end of its row comes back shorter than length. The cast lets
// services() be called through the const reference.
std::string rowText(const HeadlessRun& run, int row, int column, std::size_t length)
{
    const std::vector<std::string> rows = const_cast<HeadlessRun&>(run).services().machine().textGrid().dumpRows();
    return rows.at(static_cast<std::size_t>(row - 1)).substr(static_cast<std::size_t>(column - 1), length);
}

struct FlashStep {
    double seconds = 0.0;
    std::string cursor;
    std::string color; // empty when no colour was set for the step
};

// The steps of a flashing message: the cursor and colour that preceded each print of it.
std::vector<FlashStep> flashSteps(const std::vector<TraceLine>& trace, const std::string& quotedMessage)
{
    std::vector<FlashStep> steps;
    std::string cursor;
    std::string color;
    for (const TraceLine& line : trace) {
        if (line.operation == "setTextCursor") {
            cursor = line.arguments;
            // A new cursor position starts a new step, so a colour left from an earlier step is
            // forgotten. A step's colour therefore counts only when it is set after the cursor and
            // before the print.
            color.clear();
        } else if (line.operation == "setTextColor") {
            color = line.arguments;
        } else if (line.operation == "printText" && line.arguments == quotedMessage + " noLineEnd") {
            steps.push_back({line.seconds, cursor, color});
        }
    }
    return steps;
}

TEST(WholeGame, AWinInProfile12SlidesTheMessageInCyclingColoursThenAsks)
{
    // The keys are derived from the pattern the run will deal, so the first guess is the winning
    // one. The script's second line answers the replay question.
    const std::string keys = HeadlessRun::keysFor(HeadlessRun::firstPattern());
    HeadlessRun run("key " + keys + "enter\nkey n\n");
    EXPECT_EQ(run.runGames(), 0);
    EXPECT_EQ(run.flow().state().score, 1000.0F) << "a win in column 1 costs nothing; n resets nothing";

    const std::vector<TraceLine> trace = run.trace();
    const std::vector<FlashStep> steps = flashSteps(trace, "\" YOU WIN!\"");
    // The second cursor number runs from 11 to 70, one further for each print. The message's
    // leading space wipes the first letter of the print before it.
    ASSERT_EQ(steps.size(), 60U);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(steps[k].cursor, "24 " + std::to_string(11 + k));
        // Colours cycle through 1 to 15 and never use 0: step 14 gives 15, step 15 starts again at
        // 1, and step 59 gives 59 % 15 + 1 = 15.
        EXPECT_EQ(steps[k].color, std::to_string(k % 15 + 1));
        if (k > 0) {
            const double step_s = steps[k].seconds - steps[k - 1].seconds;
            EXPECT_GT(step_s, 0.099);
            EXPECT_LT(step_s, 0.115);
        }
    }
    EXPECT_EQ(steps.back().color, "15");
    const auto prompt = std::find_if(trace.begin(), trace.end(), [](const TraceLine& line) {
        return line.operation == "printText" && line.arguments == "\"Play Again (Y)?\" noLineEnd";
    });
    ASSERT_NE(prompt, trace.end());
    // The cursor and colour calls must come immediately before the question, with no other
    // operation between them, because the two preceding trace lines are checked by position.
    EXPECT_EQ((prompt - 2)->arguments, "28 2");
    EXPECT_EQ((prompt - 1)->operation + " " + (prompt - 1)->arguments, "setTextColor 15");
}

TEST(WholeGame, ALossInProfile1SlidesTheMessageInTheUnchangedColour)
{
    // The same profile is given here and to the run below, so the pattern looked up is that of the
    // game played.
    const std::array<float, 4> pattern = HeadlessRun::firstPattern(kCga);
    // A column with none of the pattern's colours never wins.
    std::array<float, 4> wrong{};
    // The pattern has four places and there are six candidates, so at least two candidates are
    // missing from it, whatever it holds.
    for (float code : {7.0F, 1.0F, 2.0F, 4.0F, 0.0F, 14.0F}) {
        if (std::find(pattern.begin(), pattern.end(), code) == pattern.end()) {
            wrong.fill(code);
            break;
        }
    }
    std::string script;
    // Ten wrong columns use up the board and bring the score to 0. The extra enter after them
    // answers the replay question, and enter ends the program.
    for (int column = 0; column < 10; ++column) {
        script += "key " + HeadlessRun::keysFor(wrong) + "enter\n";
    }
    script += "key enter\n";
    HeadlessRun run(script, kCga);
    EXPECT_EQ(run.runGames(), 0);
    EXPECT_EQ(run.flow().state().score, 0.0F);

    const std::vector<TraceLine> trace = run.trace();
    const std::vector<FlashStep> steps = flashSteps(trace, "\" SORRY YOU LOSE!\"");
    // The second cursor number runs from 2 to 24. The message is 16 characters long, so its last
    // print ends in column 39 of the 40.
    ASSERT_EQ(steps.size(), 23U);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(steps[k].cursor, "20 " + std::to_string(2 + k));
        EXPECT_EQ(steps[k].color, "") << "profile 1 never changes the text colour";
        if (k > 0) {
            const double step_s = steps[k].seconds - steps[k - 1].seconds;
            EXPECT_GT(step_s, 0.199);
            EXPECT_LT(step_s, 0.215);
        }
    }
    EXPECT_NE(run.traceText().find("setTextCursor 23 2\n"), std::string::npos);
    EXPECT_EQ(run.services().machine().modeCode(), 1) << "the display stays as it was";
    EXPECT_EQ(rowText(run, 1, 1, 40), std::string(40, ' ')) << "the screen is cleared at the end";
}

TEST(WholeGame, TheQuestionMarkShowsThePatternAndThePlayerCanUseIt)
{
    // The script stops right after the question mark. Quitting and answering n would finish with
    // clearScreen and wipe the pattern that is read from the frame below.
    HeadlessRun look("key ?\n");
    look.runGames();
    const FrameBuffer& frame = look.services().machine().frame();
    std::array<float, 4> seen{};
    for (int row = 1; row <= 4; ++row) {
        // The sample points are given in world coordinates: x is 908 and y is 25, 45, 65 and 85
        // for rows 1 to 4. The window turns them into pixels of the 640 by 480 frame.
        const PixelPoint centre =
            WorldWindow(1, 145, 1000, -105, 640, 480).toPixel(908, 20.0F * static_cast<float>(row) + 5.0F);
        seen[static_cast<std::size_t>(row - 1)] = frame.at(centre.x, centre.y);
    }
    EXPECT_EQ(seen, HeadlessRun::firstPattern());
    EXPECT_EQ(look.flow().state().score, 1000.0F);

    // A second run deals the same pattern as the first, so colours read from one screen can win
    // the other game.
    HeadlessRun play("key ? " + HeadlessRun::keysFor(seen) + "enter\nkey n\n");
    EXPECT_EQ(play.runGames(), 0);
    EXPECT_TRUE(isTrue(play.flow().state().gameWon));
    EXPECT_EQ(play.flow().state().score, 1000.0F) << "a win in column 1 keeps every point";
}

TEST(WholeGame, QuittingAsksAtOnceWithoutRevealOrTune)
{
    HeadlessRun run("key q\nkey n\n");
    EXPECT_EQ(run.runGames(), 0);
    const std::string trace = run.traceText();
    EXPECT_EQ(trace.find("playMusic"), std::string::npos);
    // Both end messages contain YOU, so this one search rules out the winning and the losing text.
    EXPECT_EQ(trace.find("YOU"), std::string::npos);
    EXPECT_NE(trace.find("\"Play Again (Y)?\""), std::string::npos);
}

TEST(WholeGame, YStartsAFreshGameWithoutTheIntroduction)
{
    HeadlessRun run("key 1 up 2 q\nkey y\nkey q\nkey n\n");
    EXPECT_EQ(run.runGames(), 0);
    const std::vector<TraceLine> trace = run.trace();
    int boards = 0;
    int seeds = 0;
    bool resetBeforeSecondBoard = false;
    for (const TraceLine& line : trace) {
        if (line.operation == "resetProgramState") {
            // The flag keeps the verdict of the last reset in the trace. A reset before the first
            // board leaves it false, one between the boards makes it true, and one after the
            // second board would make it false again.
            resetBeforeSecondBoard = boards == 1;
        }
        if (line.operation == "printText" && line.arguments == "\"PIGMENTO WISP\" noLineEnd") {
            ++boards;
        }
        seeds += line.operation == "seedRandom" ? 1 : 0;
        // Checked on every trace line, so this sentence may not appear before the first board
        // either.
        EXPECT_NE(line.arguments,
                  "\"       Pigmento Wisp is a variation of a game that has been played using\" lineEnd");
    }
    EXPECT_EQ(boards, 2);
    EXPECT_EQ(seeds, 2) << "every game reseeds from the clock";
    EXPECT_TRUE(resetBeforeSecondBoard);
    EXPECT_NE(run.traceText().find("printNumber 1000"), std::string::npos);
}

class AnswersThatEndTheProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(AnswersThatEndTheProgram, ClearTheScreenAndEndWithStatusZero)
{
    HeadlessRun run(std::string("key q\nkey ") + GetParam() + "\n");
    EXPECT_EQ(run.runGames(), 0);
    const std::vector<TraceLine> trace = run.trace();
    ASSERT_FALSE(trace.empty());
    // Clearing the screen must be the very last operation, so anything drawn or played after it
    // fails the test.
    EXPECT_EQ(trace.back().operation, "clearScreen");
}

// The key names double as test name suffixes, so they must be unique and made of characters
// GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P(Keys, AnswersThatEndTheProgram, ::testing::Values("n", "enter", "up", "esc"),
                         [](const auto& testCase) { return std::string(testCase.param); });

TEST(WaitSeconds, AWaitSpanningMidnightEndsAfterAboutTheAskedTime)
{
    // The start time is in hundredths of a second: 8639995 of the 8640000 in a day, or 0.05 s
    // before midnight. A plain target of 86399.95 + 0.1 = 86400.05 would never be reached by a
    // clock that returns to 0. The wait is measured with elapsed_s, as the time of day drops at
    // midnight.
    HeadlessRun run("", {}, "", 23 * 360000 + 59 * 6000 + 59 * 100 + 95);
    const double before_s = run.services().elapsed_s();
    waitSeconds(run.services(), 0.1F);
    const double waited_s = run.services().elapsed_s() - before_s;
    EXPECT_GT(waited_s, 0.1);
    EXPECT_LT(waited_s, 0.13);
    EXPECT_LT(run.services().peekSecondsSinceMidnight(), 1.0) << "the clock went past midnight";
}

TEST(WaitSeconds, ZeroStillWaitsForTheClockToMove)
{
    HeadlessRun run("");
    const double start = run.services().peekSecondsSinceMidnight();
    waitSeconds(run.services(), 0.0F);
    // The comparison is strict: even a zero wait may not return while the clock still shows its
    // starting value.
    EXPECT_GT(run.services().peekSecondsSinceMidnight(), start);
}

} // namespace
} // namespace pwisp::testing
