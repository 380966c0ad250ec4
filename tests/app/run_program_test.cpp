// From arguments to exit status with stand-in games on the headless machine: what reaches the
// game, how each way of ending maps to a status, and the files a run leaves behind.
#include "game_flow.h"
#include "run_program.h"
#include "run_time_error.h"
#include "version.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace pwisp {
namespace {

// Runs runProgram inside the test process, with string streams for standard output and error and a
// callable in place of the game, so one test can check status, messages and files together. Each
// test works in its own directory, emptied before it begins, where its scripts and outputs go.
// run() clears both streams and the gameRan_ flag first, so checks after a run concern that run
// alone.
class RunProgramTest : public ::testing::Test {
protected:
    RunProgramTest()
    {
        // The fixture is constructed while its test is current, so the test info is not null here.
        // The name keeps the directories of different tests apart.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) / "pwisp_run_program" / test->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    std::string file(const std::string& name, const std::string& contents)
    {
        const std::filesystem::path path = dir_ / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before any run reads it.
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string read(const std::string& name)
    {
        // A file that cannot be opened reads as an empty string, so a missing output shows up as a
        // failed comparison.
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int run(const std::vector<std::string>& arguments, const GameFunction& game)
    {
        gameRan_ = false;
        out_.str("");
        err_.str("");
        return runProgram(
            arguments,
            [&](RunTimeServices& services) {
                // Set before the call, so it stays true when the game ends by throwing.
                gameRan_ = true;
                game(services);
            },
            out_, err_);
    }
    static void idle(RunTimeServices& /*services*/) {}
    // The game's usual end: keys are read until the script runs out.
    static void readKeysForever(RunTimeServices& services)
    {
        // Nothing in the loop leaves it, so only an exception out of waitKey can end this game.
        for (;;) {
            services.waitKey();
        }
    }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
    bool gameRan_ = false;
};

TEST_F(RunProgramTest, ABadScriptStartsNothing)
{
    const std::string script = file("bad.txt", "key 1\nfly away\n");
    EXPECT_EQ(run({"--headless", "--script", script}, idle), 2);
    // The first line is valid, so the number 2 shows that lines are counted from 1.
    EXPECT_EQ(err_.str(), "pwisp: " + script + ":2: unknown command 'fly'\n");
    EXPECT_FALSE(gameRan_);

    EXPECT_EQ(run({"--headless", "--script", path("none.txt")}, idle), 2);
    EXPECT_TRUE(err_.str().starts_with("pwisp: " + path("none.txt") + ": cannot read")) << err_.str();
    EXPECT_FALSE(gameRan_);
}

TEST_F(RunProgramTest, ABadOptionWritesOneLineAndStartsNothing)
{
    EXPECT_EQ(run({"--scale", "99"}, idle), 2);
    EXPECT_FALSE(gameRan_);
    EXPECT_TRUE(out_.str().empty());
    const std::string message = err_.str();
    ASSERT_FALSE(message.empty());
    // The first line end is also the last character, so the message is exactly one line.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_NE(message.find("--scale"), std::string::npos) << message;
}

TEST_F(RunProgramTest, HelpAndVersionGoToStandardOutput)
{
    EXPECT_EQ(run({"--help"}, idle), 0);
    EXPECT_NE(out_.str().find("--headless"), std::string::npos);
    EXPECT_EQ(run({"--version"}, idle), 0);
    // run() has discarded the help text, so the whole stream can be compared.
    EXPECT_EQ(out_.str(), std::string("pwisp ") + kVersion + "\n");
    EXPECT_FALSE(gameRan_);
    EXPECT_TRUE(err_.str().empty());
}

struct Ending {
    const char* what;
    GameFunction game;
    int status;
    // The whole of standard error, empty for an ending that is not a failure.
    const char* message;
};

TEST_F(RunProgramTest, HowTheGameEndsGivesTheStatus)
{
    const std::string script = file("keys.txt", "key y\n");
    // A ProgramExit passes its own number through silently, while a run-time error gives 1 and its
    // bare message, without the "pwisp: " that script errors carry.
    const std::vector<Ending> endings{
        {"normal return", idle, 0, ""},
        {"script over", readKeysForever, 0, ""},
        {"exit request", [](RunTimeServices&) { throw ProgramExit(3); }, 3, ""},
        {"run-time failure", [](RunTimeServices& s) { s.setTextCursor(99, 99); }, 1, "Illegal function call\n"},
    };
    for (const Ending& ending : endings) {
        EXPECT_EQ(run({"--headless", "--script", script}, ending.game), ending.status) << ending.what;
        EXPECT_TRUE(gameRan_) << ending.what;
        EXPECT_EQ(err_.str(), ending.message) << ending.what;
    }
}

TEST_F(RunProgramTest, ASnapThatCannotBeWrittenEndsWithStatusTwo)
{
    // The directory "missing" is never created, so the write fails when the script reaches its
    // snap, with the game already running.
    const std::string target = (dir_ / "missing" / "board.png").string();
    const std::string script = file("snap.txt", "key 1\nsnap " + target + "\n");
    EXPECT_EQ(run({"--headless", "--script", script}, readKeysForever), 2);
    EXPECT_NE(err_.str().find(target), std::string::npos) << err_.str();
}

TEST_F(RunProgramTest, TheGameSeesTheTailAndTheClockOfTheCommandLine)
{
    const std::string script = file("keys.txt", "wait 1\n");
    std::string tail;
    std::vector<float> readings;
    const auto game = [&](RunTimeServices& services) {
        tail = services.commandTail();
        // The checks below fit a clock that moves a hundredth every ten readings: from
        // 23:59:59.95, five hundredths take 50 readings, so index 49 is the last before midnight
        // and index 50 reads 0.
        for (int i = 0; i <= 50; ++i) {
            readings.push_back(services.secondsSinceMidnight());
        }
    };
    EXPECT_EQ(run({"--headless", "--script", script, "--clock", "23:59:59.95", "ega", "cga"}, game), 0);
    // The words left after the options arrive joined by a space and in upper case.
    EXPECT_EQ(tail, "EGA CGA");
    ASSERT_EQ(readings.size(), 51U);
    // Floats of this size are 1/128 s apart, just fine enough to keep neighbouring hundredths
    // distinct.
    EXPECT_EQ(readings.front(), 86399.95F);
    EXPECT_EQ(readings[49], 86399.99F);
    EXPECT_EQ(readings[50], 0.0F);
}

TEST_F(RunProgramTest, TheTraceShowsARefusedModeAndTheFailureEndsTheRun)
{
    const std::string script = file("keys.txt", "key 1\n");
    const std::string trace = path("run.trace");
    const auto game = [](RunTimeServices& services) {
        services.printText("Hi \"you\"", LineEnd::none);
        services.setDisplayMode(12);
    };
    EXPECT_EQ(run({"--headless", "--script", script, "--display", "ega", "--trace", trace}, game), 1);
    EXPECT_EQ(err_.str(), "Illegal function call\n");
    // Without --clock the run starts at noon, 12 * 3600 = 43200 s. The refused call is still
    // traced, with its error number, and quotes inside the text are escaped.
    EXPECT_EQ(read(trace), "43200.00 printText \"Hi \\\"you\\\"\" noLineEnd\n"
                           "43200.00 setDisplayMode 12 -> error 5\n");
}

TEST_F(RunProgramTest, TheNarrationFileHasALinePerSentenceAndTheTraceNone)
{
    const std::string script = file("keys.txt", "key 1\n");
    const std::string narration = path("said.txt");
    const std::string trace = path("trace.txt");
    const auto game = [](RunTimeServices& services) {
        services.narrate({"Row 3: 4 red", Urgency::polite, "the board"});
        services.printText("x", LineEnd::none);
        services.narrate({"Column 1 refused: row 2 is empty", Urgency::assertive, "the board"});
    };
    EXPECT_EQ(run({"--headless", "--script", script, "--narration", narration, "--trace", trace}, game), 0);
    // The third member of each narration, "the board", is not written to the file.
    EXPECT_EQ(read(narration), "43200.00 polite Row 3: 4 red\n43200.00 assertive Column 1 refused: row 2 is empty\n");
    EXPECT_EQ(read(trace), "43200.00 printText \"x\" noLineEnd\n");
}

TEST_F(RunProgramTest, TheWavIsFinishedWhenTheScriptQuits)
{
    const std::string script = file("keys.txt", "wait 0.5\nquit\nkey 1\n");
    const std::string wav = path("run.wav");
    const auto game = [](RunTimeServices& services) {
        services.beep();
        readKeysForever(services);
    };
    EXPECT_EQ(run({"--headless", "--script", script, "--wav", wav}, game), 0);

    const std::string bytes = read(wav);
    // A 44-byte header, then the half second of the wait as 24000 samples of two bytes: 48044
    // bytes in all.
    ASSERT_EQ(bytes.size(), 44U + 2U * 24000U);
    // Reads a little-endian 32-bit number. The cast to unsigned char matters where char is signed:
    // 48000 is stored as 80 BB 00 00 in hexadecimal, and both nonzero bytes would otherwise extend
    // their sign over the higher bits.
    const auto field = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8U |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16U |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24U;
    };
    // The size at 4 leaves out the eight bytes up to its own end, giving 48036; the one at 40
    // counts samples alone, 48000. Both depend on the final length.
    EXPECT_EQ(field(4), bytes.size() - 8);
    EXPECT_EQ(field(40), bytes.size() - 44);
}

TEST_F(RunProgramTest, OutputFilesThatCannotBeOpenedStartNothing)
{
    const std::string script = file("keys.txt", "key 1\n");
    // These files are opened before the game starts, unlike a snap's, so the game never runs.
    for (const char* option : {"--wav", "--trace", "--narration"}) {
        const std::string target = (dir_ / "missing" / "out").string();
        EXPECT_EQ(run({"--headless", "--script", script, option, target}, idle), 2) << option;
        EXPECT_FALSE(gameRan_) << option;
        EXPECT_NE(err_.str().find(target), std::string::npos) << err_.str();
    }
}

// The title's 25 frames come at the pace the player sees in the window: one frame each 0.11 s of
// the clock (a wait for a reading past 0.1 s on a clock of hundredths), from the first at 0.11 s.
TEST_F(RunProgramTest, TheTitleKeepsItsPaceHeadless)
{
    const std::string script = file("keys.txt", "key space\n");
    const std::string trace = path("title.trace");
    EXPECT_EQ(run({"--headless", "--script", script, "--trace", trace}, runGame), 0) << err_.str();

    std::istringstream lines(read(trace));
    std::vector<double> frames_s;
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with(" printText \" PIGMENTO\" noLineEnd")) {
            // stod stops at the space after the time stamp, so the rest of the line is ignored.
            frames_s.push_back(std::stod(line));
        }
    }
    ASSERT_EQ(frames_s.size(), 25U);
    for (std::size_t i = 0; i < frames_s.size(); ++i) {
        // Frame 1 is due at 43200.11 and frame 25 at 43202.75; the tolerance only absorbs
        // floating-point error, far below one hundredth.
        EXPECT_NEAR(frames_s[i], 43200.0 + 0.11 * static_cast<double>(i + 1), 1e-6) << "frame " << i + 1;
    }
}

TEST_F(RunProgramTest, NoDisplaySuggestsHeadless)
{
    // A video driver that does not exist stands for a machine without a display.
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("SDL_VIDEODRIVER", "pwisp_no_such_driver", 1);
    const int status = run({"--mute"}, idle);
    // Restored before the checks, so later tests in this process see the old environment; a
    // variable that was unset is removed, not left empty.
    if (previous != nullptr) {
        setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }

    EXPECT_EQ(status, 1);
    EXPECT_FALSE(gameRan_);
    const std::string message = err_.str();
    EXPECT_TRUE(message.ends_with(" (try --headless)\n")) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
}

} // namespace
} // namespace pwisp
