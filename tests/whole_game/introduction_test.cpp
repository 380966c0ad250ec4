// The introduction on the start-up text screen: both pages row by row, the title frames, and the
// two key waits.
#include "headless_run.h"
#include "introduction.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace pwisp::testing {
namespace {

// Gives the lines without their ends. A file that cannot be opened gives no lines, so comparing
// with an expected screen of 25 rows fails.
std::vector<std::string> readLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// A saved screen row is 80 characters wide, blanks included, so expected text is filled up to that
// width; anything longer would be cut.
std::string padded(std::string_view text)
{
    std::string row(text);
    row.resize(80, ' ');
    return row;
}

// The scripts save screens into this folder and the tests read them back after the run.
class Introduction : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "pwisp-intro";
    void SetUp() override { std::filesystem::create_directories(dir); }
};

TEST_F(Introduction, BothPagesStandOnTheirRows)
{
    // The wait lets the title animation finish; each page is then saved before the key that leaves
    // it is pressed.
    const std::string script =
        "wait 4\ntext " + (dir / "rules.txt").string() + "\nkey x\ntext " + (dir / "notice.txt").string() + "\nkey x\n";
    HeadlessRun run(script);
    EXPECT_EQ(run.runProgram(), 0);

    std::vector<std::string> rules(25, std::string(80, ' '));
    // The vector counts from 0 and the screen from 1, so line + 3 puts the first rule on screen
    // row 4.
    for (std::size_t line = 0; line < kRulesPage.size(); ++line) {
        rules[line + 3] = padded(kRulesPage[line]);
    }
    // Thirty blanks put the title's first letter in column 31 of screen row 2, where the last
    // animation frame leaves it.
    rules[1] = padded(std::string(30, ' ') + "PIGMENTO WISP");
    EXPECT_EQ(readLines(dir / "rules.txt"), rules);

    // Every row outside the notice is expected blank, so a title or rule left over from the first
    // page would fail here.
    std::vector<std::string> notice(25, std::string(80, ' '));
    for (std::size_t line = 0; line < kNoticePage.size(); ++line) {
        notice[line + 9] = padded(kNoticePage[line]);
    }
    EXPECT_EQ(readLines(dir / "notice.txt"), notice);
}

// The frames are rebuilt from the trace: colour and cursor calls are remembered, and writing the
// right-hand word closes a frame.
TEST_F(Introduction, TitleFramesSlideTogetherInCyclingColours)
{
    HeadlessRun run("wait 4\nkey x x\n");
    run.runProgram();
    struct Frame {
        std::string color;
        std::string leftCursor;
        std::string rightCursor;
        double seconds = 0.0;
    };
    std::vector<Frame> frames;
    std::string color;
    std::string cursor;
    std::string leftCursor;
    double tuneQueued_s = -1.0;
    for (const TraceLine& line : run.trace()) {
        // Later tunes must not move this time, so just the first one is taken; -1 marks that none
        // has been seen.
        if (line.operation == "playMusic" && tuneQueued_s < 0) {
            tuneQueued_s = line.seconds;
        } else if (line.operation == "setTextColor") {
            color = line.arguments;
        } else if (line.operation == "setTextCursor") {
            cursor = line.arguments;
        } else if (line.arguments == "\" PIGMENTO\" noLineEnd") {
            // The cursor moves on for the right-hand word before the frame is stored, so the left
            // position is saved now.
            leftCursor = cursor;
        } else if (line.arguments == "\"WISP \" noLineEnd") {
            frames.push_back({color, leftCursor, cursor, line.seconds});
        }
    }
    ASSERT_EQ(frames.size(), 25U);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int frame = static_cast<int>(i) + 1;
        // Colours run from 2 to 15 and start over: frame 14 has 15, frame 15 has 2 again, and
        // frame 25 has 2 + 24 % 14 = 12.
        EXPECT_EQ(frames[i].color, std::to_string(2 + (frame - 1) % 14)) << "frame " << frame;
        // The left word moves right from column 6 to 30 while the right one moves left from 64 to
        // 40. Both carry a blank on their outer side, which wipes the letter left by the frame
        // before.
        EXPECT_EQ(frames[i].leftCursor, "2 " + std::to_string(5 + frame));
        EXPECT_EQ(frames[i].rightCursor, "2 " + std::to_string(65 - frame));
    }
    EXPECT_EQ(frames.back().color, "12");
    EXPECT_GT(frames.front().seconds - tuneQueued_s, 0.099) << "the first frame waits first";
}

TEST_F(Introduction, TheLastFrameIsLightRedOnBlue)
{
    HeadlessRun run("wait 4\nquit\n");
    EXPECT_EQ(run.runProgram(), 0);
    const FrameBuffer& frame = run.services().machine().frame();
    // Collects the distinct colours in one text cell of 8 by 16 pixels, counting rows and columns
    // from 1: row 2, column 31 covers x 240 to 247 and y 16 to 31.
    auto cellColors = [&frame](int row, int column) {
        std::set<int> colors;
        for (int y = (row - 1) * 16; y < row * 16; ++y) {
            for (int x = (column - 1) * 8; x < column * 8; ++x) {
                colors.insert(frame.at(x, y));
            }
        }
        return colors;
    };
    // In the last frame the left word ends in column 38 and the right one starts in column 40.
    // Each letter cell must show both background 1 and letter colour 12, while the gap shows the
    // background alone.
    for (int column = 31; column <= 43; ++column) {
        if (column == 39) {
            EXPECT_EQ(cellColors(2, column), std::set<int>{1}) << "column 39 is never written";
        } else {
            EXPECT_EQ(cellColors(2, column), (std::set<int>{1, 12})) << "column " << column;
        }
    }
}

// An arrow key arrives as two characters, a zero and a scan code. The first wait takes the zero,
// and the scan code stays behind to answer the second.
TEST_F(Introduction, AnArrowAtTheFirstWaitPassesTheNoticePageAtOnce)
{
    HeadlessRun run("wait 4\nkey up\n");
    EXPECT_EQ(run.runProgram(), 0);
    std::vector<std::string> waits;
    for (const TraceLine& line : run.trace()) {
        if (line.operation == "waitKey") {
            waits.push_back(line.arguments);
        }
    }
    ASSERT_GE(waits.size(), 2U);
    EXPECT_EQ(waits[0], "-> \"\\x00\"");
    EXPECT_EQ(waits[1], "-> \"H\"") << "the scan code 72 ends the second wait";
    EXPECT_NE(run.traceText().find("setDisplayMode 12 -> ok"), std::string::npos) << "on to the board";
}

// An extended key at either wait: at the first its scan code answers the second wait, at the
// second the wait takes it whole. Either way nothing of it reaches the first game, which opens
// exactly as after two plain keys.
struct ExtendedKeyCase {
    // The key's name in the script, used for the folder and the test name as well.
    const char* key;
    const char* scanCode; // as the trace shows it
    int wait = 1;
};

// GoogleTest calls this to show the case in its messages in place of raw bytes.
void PrintTo(const ExtendedKeyCase& c, std::ostream* os)
{
    *os << c.key << " at wait " << c.wait;
}

class ExtendedKeyAtAWait : public ::testing::TestWithParam<ExtendedKeyCase> {
protected:
    // A folder per case, as the cases may run side by side.
    std::filesystem::path dir;
    void SetUp() override
    {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("pwisp-intro-" + std::string(GetParam().key) + "-at-wait-" + std::to_string(GetParam().wait));
        std::filesystem::create_directories(dir);
    }
};

// The calls from the first display switch on, without their times.
std::vector<std::string> gameCalls(const std::vector<TraceLine>& trace)
{
    // An empty list means the display switch has not come yet; once that call is stored, all later
    // ones are kept. Leaving out the times lets runs with different key scripts be compared.
    std::vector<std::string> calls;
    for (const TraceLine& line : trace) {
        if (calls.empty() && line.operation != "setDisplayMode") {
            continue;
        }
        calls.push_back(line.operation + " " + line.arguments);
    }
    return calls;
}

// Two runs are compared, one passing both waits with plain keys and one with the extended key. A
// character left in the keyboard would show up as a difference in the game's calls, its text or
// its pixels.
TEST_P(ExtendedKeyAtAWait, TheFirstGameOpensOnTheEmptyBoardAndWaitsForKeys)
{
    const ExtendedKeyCase& c = GetParam();
    const std::string plainText = (dir / "plain.txt").string();
    const std::string extendedText = (dir / "extended.txt").string();
    HeadlessRun plain("wait 4\nkey x\nkey x\ntext " + plainText + "\n");
    ASSERT_EQ(plain.runProgram(), 0);
    // For wait 2 a plain x passes the first wait, so the extended key meets the second.
    const std::string keys =
        c.wait == 1 ? std::string("key ") + c.key + "\n" : std::string("key x\nkey ") + c.key + "\n";
    HeadlessRun extended("wait 4\n" + keys + "text " + extendedText + "\n");
    ASSERT_EQ(extended.runProgram(), 0);

    std::vector<std::string> waits;
    for (const TraceLine& line : extended.trace()) {
        if (line.operation == "waitKey") {
            waits.push_back(line.arguments);
        }
    }
    const std::string scan = std::string("-> \"") + c.scanCode + "\"";
    // At wait 1 the key's two characters answer one wait each, two reads in all. At wait 2 the
    // zero and the scan code are both read there, after the x, which makes three.
    const std::vector<std::string> expectedWaits = c.wait == 1
                                                       ? std::vector<std::string>{"-> \"\\x00\"", scan}
                                                       : std::vector<std::string>{"-> \"x\"", "-> \"\\x00\"", scan};
    EXPECT_EQ(waits, expectedWaits);

    const std::vector<std::string> calls = gameCalls(extended.trace());
    ASSERT_FALSE(calls.empty());
    // The blank at the end comes from gameCalls, which joins the operation to empty arguments. A
    // poll as the last call shows that the script ran out while the game was asking for a key.
    EXPECT_EQ(calls.back(), "pollKey ") << "the game still waits for its first key";
    EXPECT_EQ(calls, gameCalls(plain.trace()));
    EXPECT_EQ(readLines(extendedText), readLines(plainText));
    EXPECT_EQ(extended.services().machine().frame(), plain.services().machine().frame());
}

INSTANTIATE_TEST_SUITE_P(Keys, ExtendedKeyAtAWait,
                         ::testing::Values(ExtendedKeyCase{"pgdn", "Q", 1}, ExtendedKeyCase{"f5", "?", 1},
                                           ExtendedKeyCase{"up", "H", 1}, ExtendedKeyCase{"f1", ";", 1},
                                           ExtendedKeyCase{"pgdn", "Q", 2}, ExtendedKeyCase{"f5", "?", 2},
                                           ExtendedKeyCase{"up", "H", 2}, ExtendedKeyCase{"f1", ";", 2}),
                         [](const ::testing::TestParamInfo<ExtendedKeyCase>& keyCase) {
                             // GoogleTest takes letters, digits and underscores in such names, for
                             // example pgdn_at_wait_2. The wait number keeps the two cases of one
                             // key apart.
                             return std::string(keyCase.param.key) + "_at_wait_" + std::to_string(keyCase.param.wait);
                         });

// The two keys come while the title is still moving. They must stay in the keyboard and answer one
// wait each, in the order typed, without cutting the animation short.
TEST_F(Introduction, KeysTypedDuringTheAnimationEndTheNextWaitAtOnce)
{
    HeadlessRun run("wait 1\npress a b\n");
    EXPECT_EQ(run.runProgram(), 0);
    double lastFrame_s = 0.0;
    std::vector<TraceLine> waits;
    for (const TraceLine& line : run.trace()) {
        if (line.arguments == "\"WISP \" noLineEnd") {
            // Overwritten at each frame, so the last frame's time remains.
            lastFrame_s = line.seconds;
        }
        if (line.operation == "waitKey") {
            waits.push_back(line);
        }
    }
    ASSERT_EQ(waits.size(), 2U);
    EXPECT_EQ(waits[0].arguments, "-> \"a\"");
    EXPECT_EQ(waits[1].arguments, "-> \"b\"");
    EXPECT_NEAR(waits[0].seconds, lastFrame_s, 0.011) << "the animation ran its full length first";
    // The clock starts at noon, 43200 seconds after midnight, so the difference is how long the
    // program had run by the last frame.
    EXPECT_GT(lastFrame_s - 43200.0, 2.5);
}

} // namespace
} // namespace pwisp::testing
