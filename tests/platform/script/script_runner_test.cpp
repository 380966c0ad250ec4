// The script runner against a real machine and keyboard buffer: when each kind of line holds the
// script and when it lets it go on, files written, and the two ways a script ends the run.
#include "run_time_error.h"
#include "script_runner.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace pwisp {
namespace {

class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunner& start(std::string_view text)
    {
        runner_.emplace(parseScript(text, "test.txt"), machine_, keyboard_);
        return *runner_;
    }
    // Everything waiting in the buffer, read the way the game polls.
    std::string drain()
    {
        std::string typed;
        for (std::string key = keyboard_.pollKey(); !key.empty(); key = keyboard_.pollKey()) {
            typed += key;
        }
        return typed;
    }
    std::filesystem::path scratch(const std::string& name) const
    {
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "pwisp_runner_test";
        std::filesystem::create_directories(dir);
        return dir / name;
    }

    Machine machine_;
    KeyboardBuffer keyboard_;
    std::optional<ScriptRunner> runner_;
};

TEST_F(ScriptRunnerTest, KeyHoldsUntilTheKeysAreReadAndTheProgramAsksAgain)
{
    ScriptRunner& runner = start("key 3 4\nkey 5\npress 6");
    runner.step(ScriptPoint::keyPoll, 0.0);
    EXPECT_EQ(keyboard_.keysWaiting(), 2U);

    // Unread keys, and a clock reading after they were read, both keep the hold.
    runner.step(ScriptPoint::keyPoll, 0.0);
    EXPECT_EQ(keyboard_.keysWaiting(), 2U);
    EXPECT_EQ(keyboard_.pollKey(), "3");
    runner.step(ScriptPoint::keyWait, 0.0);
    EXPECT_EQ(drain(), "4");
    runner.step(ScriptPoint::clockReading, 0.0);
    EXPECT_TRUE(keyboard_.empty());

    // The next key request with the buffer empty lets the next line go; it holds again.
    runner.step(ScriptPoint::keyPoll, 0.0);
    EXPECT_EQ(drain(), "5");
    runner.step(ScriptPoint::keyWait, 0.0);
    EXPECT_EQ(drain(), "6");
}

TEST_F(ScriptRunnerTest, PressGoesOnAtOnce)
{
    ScriptRunner& runner = start("press 1 2\npress up\nkey enter\npress 9");
    runner.step(ScriptPoint::clockReading, 0.0);
    EXPECT_EQ(drain(), std::string("12\0H\r", 5));
}

TEST_F(ScriptRunnerTest, WaitHoldsUntilItsTimeHasPassed)
{
    ScriptRunner& runner = start("press a\nwait 0.2\npress b\nwait 0\npress c");
    runner.step(ScriptPoint::keyPoll, 0.1);
    EXPECT_EQ(drain(), "a");
    ASSERT_TRUE(runner.waitingUntil_s().has_value());
    EXPECT_DOUBLE_EQ(*runner.waitingUntil_s(), 0.3);

    runner.step(ScriptPoint::clockReading, 0.299);
    EXPECT_TRUE(keyboard_.empty());
    // 0.1 + 0.2 is not exactly 0.3 in binary; the wait still ends at the reading of 0.3.
    runner.step(ScriptPoint::clockReading, 0.3);
    EXPECT_EQ(drain(), "bc");
    EXPECT_FALSE(runner.waitingUntil_s().has_value());
    EXPECT_TRUE(runner.finished());
}

TEST_F(ScriptRunnerTest, KeysBeyondTheBufferAreFedAsRoomAppears)
{
    std::string line = "key";
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        const char c = static_cast<char>('A' + i % 26);
        line += ' ';
        line += c;
        expected += c;
    }
    ScriptRunner& runner = start(line + "\npress z");
    runner.step(ScriptPoint::keyPoll, 0.0);
    EXPECT_EQ(keyboard_.keysWaiting(), KeyboardBuffer::kCapacity);

    // The hold lasts while keys are still pending, even with the buffer read empty.
    std::string typed = drain();
    runner.step(ScriptPoint::keyPoll, 0.0);
    typed += drain();
    EXPECT_EQ(typed, expected);
    EXPECT_FALSE(runner.finished());
    runner.step(ScriptPoint::keyPoll, 0.0);
    EXPECT_EQ(drain(), "z");
}

TEST_F(ScriptRunnerTest, SnapAndTextWriteTheScreenAsItIsNow)
{
    machine_.printText("HELLO", LineEnd::newLine);
    machine_.printText("WORLD", LineEnd::none);
    const std::filesystem::path picture = scratch("now.png");
    const std::filesystem::path grid = scratch("now.txt");
    std::filesystem::remove(picture);
    start("snap " + picture.string() + "\ntext " + grid.string() + "\nkey x").step(ScriptPoint::clockReading, 0.0);

    EXPECT_GT(std::filesystem::file_size(picture), 0U);
    std::ifstream file(grid, std::ios::binary);
    std::ostringstream written;
    written << file.rdbuf();
    std::string expected;
    for (const std::string& row : machine_.textGrid().dumpRows()) {
        expected += row + '\n';
    }
    EXPECT_EQ(written.str(), expected);
    EXPECT_TRUE(written.str().starts_with("HELLO"));
    EXPECT_EQ(drain(), "x");
}

TEST_F(ScriptRunnerTest, AFileThatCannotBeWrittenNamesItsPath)
{
    const std::filesystem::path missingDir = scratch("missing_dir");
    std::filesystem::remove_all(missingDir);
    for (const char* command : {"snap", "text"}) {
        const std::filesystem::path target = missingDir / (std::string("out.") + (command[0] == 's' ? "png" : "txt"));
        try {
            start(std::string(command) + " " + target.string()).step(ScriptPoint::clockReading, 0.0);
            FAIL() << "wrote " << target;
        } catch (const ScriptOutputError& error) {
            EXPECT_NE(std::string(error.what()).find(target.string()), std::string::npos) << error.what();
        }
    }
}

TEST_F(ScriptRunnerTest, QuitEndsTheRunAtOnce)
{
    ScriptRunner& runner = start("press 1\nquit\npress 2");
    try {
        runner.step(ScriptPoint::clockReading, 0.0);
        FAIL() << "quit did not end the run";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status(), 0);
    }
    EXPECT_EQ(drain(), "1");
}

TEST_F(ScriptRunnerTest, AnOverScriptEndsTheRunAtTheNextKeyRequestWithNothingTyped)
{
    ScriptRunner& runner = start("press 1");
    // Keys still buffered, or a clock reading, do not end it.
    runner.step(ScriptPoint::keyPoll, 0.0);
    runner.step(ScriptPoint::keyWait, 0.0);
    EXPECT_EQ(drain(), "1");
    runner.step(ScriptPoint::clockReading, 0.0);
    EXPECT_TRUE(runner.finished());

    for (const ScriptPoint point : {ScriptPoint::keyPoll, ScriptPoint::keyWait}) {
        try {
            runner.step(point, 0.0);
            FAIL() << "the run went on";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.status(), 0);
        }
    }
}

} // namespace
} // namespace pwisp
