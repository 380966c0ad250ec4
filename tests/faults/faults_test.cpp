// The real program meeting bad input and rough conditions: bad command lines and scripts are
// refused before anything starts, unwritable outputs are named, a run across midnight and a
// flooded keyboard still end normally, and a display with no graphics fails as the PC did.
#include "run_pwisp.h"
#include "work_dir.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pwisp::testing {

namespace {

constexpr const char* kQuickScript = "key space\nkey space\nkey q\nkey n\n";

std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// ---------------------------------------------------------------- bad command lines

struct BadCommandLine {
    const char* name;
    std::vector<std::string> arguments;
    const char* named; // what the one line of stderr must mention
};

std::ostream& operator<<(std::ostream& out, const BadCommandLine& fault)
{
    return out << fault.name;
}

using BadCommandLineTest = WorkDirTestWithParam<BadCommandLine>;

// Every case also asks for a trace: a trace file appearing would mean the program got going.
TEST_P(BadCommandLineTest, StatusTwoOneLineNamingTheProblemNothingStarted)
{
    writeFile(dir() / "play.txt", kQuickScript);
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.insert(arguments.begin(), {"--trace", "trace.txt"});

    const ProgramRun run = runPwisp(arguments, dir());

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lineCount(run.err), 1U) << run.err;
    EXPECT_NE(run.err.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(filesInDir(), std::set<std::string>{"play.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadCommandLineTest,
    ::testing::Values(
        BadCommandLine{"unknown_option", {"--bogus"}, "--bogus"},
        BadCommandLine{
            "unknown_option_after_good_ones", {"--headless", "--script", "play.txt", "--colour"}, "--colour"},
        BadCommandLine{"display_unknown", {"--headless", "--script", "play.txt", "--display", "xga"}, "xga"},
        BadCommandLine{"display_empty", {"--headless", "--script", "play.txt", "--display="}, "--display"},
        BadCommandLine{"clock_hour_24", {"--headless", "--script", "play.txt", "--clock", "24:00:00"}, "24:00:00"},
        BadCommandLine{
            "clock_minute_60", {"--headless", "--script", "play.txt", "--clock", "12:60:00.00"}, "12:60:00.00"},
        BadCommandLine{
            "clock_one_hundredth_digit", {"--headless", "--script", "play.txt", "--clock", "12:00:00.5"}, "12:00:00.5"},
        BadCommandLine{"clock_words", {"--headless", "--script", "play.txt", "--clock", "noon"}, "noon"},
        BadCommandLine{"clock_without_headless", {"--clock", "12:00:00"}, "--clock"},
        BadCommandLine{"headless_without_script", {"--headless"}, "--script"},
        BadCommandLine{"script_without_file", {"--headless", "--script"}, "--script"},
        BadCommandLine{"scale_zero", {"--scale", "0"}, "--scale"},
        BadCommandLine{"scale_too_big", {"--scale", "17"}, "--scale"},
        BadCommandLine{"scale_word", {"--scale", "two"}, "--scale"},
        BadCommandLine{"scale_with_headless", {"--headless", "--script", "play.txt", "--scale", "2"}, "--scale"}),
    CaseName{});

// ---------------------------------------------------------------- bad scripts

struct BadScript {
    const char* name;
    const char* text;
    const char* message; // the whole of stderr
};

std::ostream& operator<<(std::ostream& out, const BadScript& fault)
{
    return out << fault.name;
}

using BadScriptTest = WorkDirTestWithParam<BadScript>;

// The bad line comes after a snap and with --wav given, so any output at all would show that
// the run began before the script was read to its end.
TEST_P(BadScriptTest, StatusTwoWithFileLineAndWhatNothingStarted)
{
    writeFile(dir() / "bad.txt", std::string("snap early.png\nkey space\n") + GetParam().text);

    const ProgramRun run = runPwisp({"--headless", "--script", "bad.txt", "--wav", "sound.wav"}, dir());

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, GetParam().message);
    EXPECT_EQ(filesInDir(), std::set<std::string>{"bad.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadScriptTest,
    ::testing::Values(BadScript{"unknown_command", "# fine\njump 3\n", "pwisp: bad.txt:4: unknown command 'jump'\n"},
                      BadScript{"unknown_key_name", "key 1 f11 2\n", "pwisp: bad.txt:3: unknown key 'f11'\n"},
                      BadScript{"key_without_keys", "key\n", "pwisp: bad.txt:3: key needs at least one key\n"},
                      BadScript{"negative_wait", "wait -1\n", "pwisp: bad.txt:3: bad number of seconds '-1'\n"},
                      BadScript{"fault_on_last_line_without_line_end", "key space\nquit now",
                                "pwisp: bad.txt:4: quit takes no argument\n"},
                      BadScript{"snap_bare_ending", "snap .png\n",
                                "pwisp: bad.txt:3: snap file name must end in .png: '.png'\n"}),
    CaseName{});

TEST_F(WorkDirTest, MissingScriptFileIsNamedWithStatusTwo)
{
    const ProgramRun run = runPwisp({"--headless", "--script", "absent.txt"}, dir());

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lineCount(run.err), 1U) << run.err;
    EXPECT_EQ(run.err.rfind("pwisp: absent.txt: ", 0), 0U) << run.err;
    EXPECT_TRUE(filesInDir().empty());
}

// ---------------------------------------------------------------- outputs that cannot be written

struct UnwritableOutput {
    const char* name;
    const char* script;
    std::vector<std::string> arguments;
    const char* path;
};

std::ostream& operator<<(std::ostream& out, const UnwritableOutput& fault)
{
    return out << fault.name;
}

using UnwritableOutputTest = WorkDirTestWithParam<UnwritableOutput>;

TEST_P(UnwritableOutputTest, StatusTwoNamingThePath)
{
    writeFile(dir() / "play.txt", GetParam().script);
    std::vector<std::string> arguments{"--headless", "--script", "play.txt"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

    const ProgramRun run = runPwisp(arguments, dir());

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lineCount(run.err), 1U) << run.err;
    EXPECT_NE(run.err.find(GetParam().path), std::string::npos) << run.err;
    EXPECT_FALSE(run.timedOut);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnwritableOutputTest,
    ::testing::Values(
        UnwritableOutput{"snap_on_the_text_screen",
                         "key space\nsnap no/such/dir/intro.png\nkey space\n",
                         {},
                         "no/such/dir/intro.png"},
        UnwritableOutput{"snap_of_the_board",
                         "key space\nkey space\nsnap no/such/dir/board.png\nkey q\nkey n\n",
                         {},
                         "no/such/dir/board.png"},
        UnwritableOutput{"snap_into_a_directory",
                         "key space\nsnap taken.png\nsnap taken.png/board.png\n",
                         {},
                         "taken.png/board.png"},
        UnwritableOutput{"character_grid", "text no/such/dir/grid.txt\n", {}, "no/such/dir/grid.txt"},
        UnwritableOutput{"wav", kQuickScript, {"--wav", "no/such/dir/sound.wav"}, "no/such/dir/sound.wav"},
        UnwritableOutput{"trace", kQuickScript, {"--trace", "no/such/dir/trace.txt"}, "no/such/dir/trace.txt"}),
    CaseName{});

// ---------------------------------------------------------------- a display with no graphics

struct RefusedDisplay {
    const char* name;
    std::vector<std::string> arguments;
};

std::ostream& operator<<(std::ostream& out, const RefusedDisplay& fault)
{
    return out << fault.name;
}

using RefusedDisplayTest = WorkDirTestWithParam<RefusedDisplay>;

TEST_P(RefusedDisplayTest, StatusOneWithIllegalFunctionCall)
{
    writeFile(dir() / "play.txt", kQuickScript);
    std::vector<std::string> arguments{"--headless", "--script", "play.txt"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

    const ProgramRun run = runPwisp(arguments, dir());

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Illegal function call\n");
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedDisplayTest,
                         ::testing::Values(RefusedDisplay{"text_display", {"--display", "text"}},
                                           RefusedDisplay{"text_display_with_tail", {"--display", "text", "--", "cga"}},
                                           RefusedDisplay{"forced_profile_the_display_lacks",
                                                          {"--display", "cga", "--", "ega"}}),
                         CaseName{});

// ---------------------------------------------------------------- midnight and a held key

// The title animation paces itself on the clock; starting it 5 hundredths before midnight makes
// its waits span the wrap back to 0. The program must still reach the same first board.
TEST_F(WorkDirTest, WaitsSpanningMidnightStillReachTheFirstBoard)
{
    writeFile(dir() / "play.txt", "key space\nkey space\nsnap board.png\nkey q\nkey n\n");
    const ProgramRun nearMidnight =
        runPwisp({"--headless", "--script", "play.txt", "--clock", "23:59:59.95", "--trace", "trace.txt"}, dir());
    ASSERT_EQ(nearMidnight.status, 0) << nearMidnight.err;
    const std::string boardNearMidnight = readFile(dir() / "board.png");
    const std::string trace = readFile(dir() / "trace.txt");

    std::filesystem::remove(dir() / "board.png");
    const ProgramRun atNoon = runPwisp({"--headless", "--script", "play.txt"}, dir());
    ASSERT_EQ(atNoon.status, 0) << atNoon.err;

    // The empty board does not show the hidden pattern, so it is the same whatever the seed.
    EXPECT_FALSE(boardNearMidnight.empty());
    EXPECT_EQ(boardNearMidnight, readFile(dir() / "board.png"));
    // The clock did wrap during the introduction, before the board's display mode was set.
    const std::size_t wrapped = trace.find(" secondsSinceMidnight -> 0");
    const std::size_t board = trace.find(" setDisplayMode 12");
    ASSERT_NE(trace.find("86399.9"), std::string::npos);
    ASSERT_NE(wrapped, std::string::npos) << "no reading after midnight";
    ASSERT_NE(board, std::string::npos);
    EXPECT_LT(wrapped, board);
}

// A held key floods the keyboard: the buffer takes 32 keystrokes and the rest of the burst waits
// its turn, so however many keys come at once the run ends at the script's quit and its memory
// stays that of the script text, whatever the game does with the keys.
TEST_F(WorkDirTest, FloodedKeyboardEndsNormallyInBoundedMemory)
{
    const auto floodScript = [](int keyCount) {
        std::ostringstream script;
        const auto repeated = [&](const char* key) {
            for (int i = 0; i < keyCount; ++i) {
                script << ' ' << key;
            }
            script << '\n';
        };
        script << "press";
        repeated("x"); // at the introduction's first wait
        script << "key space\nkey space\npress";
        repeated("down"); // in the column loop, an extended key of two characters each
        script << "press";
        repeated("enter"); // an incomplete column beeps at every one that gets in
        script << "wait 1\nquit\n";
        return script.str();
    };

    // Under AddressSanitizer freed blocks wait in a quarantine (256 MB by default) before they are
    // reused, so every short-lived string of a run adds to its peak as if it were kept; a small
    // quarantine makes the peak the memory the program holds. Without the sanitizer it changes
    // nothing.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string withSmallQuarantine =
        std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":quarantine_size_mb=1";
    ::setenv("ASAN_OPTIONS", withSmallQuarantine.c_str(), 1);

    writeFile(dir() / "few.txt", floodScript(3));
    const ProgramRun few = runPwisp({"--headless", "--script", "few.txt"}, dir());
    writeFile(dir() / "flood.txt", floodScript(20000));
    const ProgramRun flood = runPwisp({"--headless", "--script", "flood.txt"}, dir());

    ASSERT_EQ(few.status, 0) << few.err;
    ASSERT_EQ(flood.status, 0) << flood.err;
    EXPECT_EQ(flood.err, "");
    // The parsed script costs about 200 bytes a key under the sanitizers; the
    // allowance leaves room for that and the allocator, not for a backlog that grows as it plays.
    EXPECT_LT(flood.peakResident_kb, few.peakResident_kb + 16 * 1024)
        << "few keys: " << few.peakResident_kb << " kB, flood: " << flood.peakResident_kb << " kB";
}

} // namespace

} // namespace pwisp::testing
