// Reading script files: every command and key form, and each mistake with its FILE:LINE message.
#include "case_name.h"
#include "script.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace pwisp {
namespace {

using Kind = ScriptCommand::Kind;

// Covers the accepted forms in one script. Eleven lines give eight commands, because two comments
// and a blank line yield none, yet they still count towards the line numbers. The mark before the
// first '#' and the carriage return after "enter" must be dropped, or the first line would not be
// a comment and the last key would not be known.
TEST(ScriptTest, ReadsEveryCommandAndSkipsCommentsAndBlankLines)
{
    // A byte-order mark, CRLF line ends, tabs and indentation all come from ordinary editors.
    const Script script = parseScript("\xEF\xBB\xBF# opening\r\n"
                                      "key 3 q ? enter\r\n"
                                      "\n"
                                      "   # indented comment\n"
                                      "\tpress   UP down f1 F10 space\n"
                                      "wait 0.5\n"
                                      "wait 2\n"
                                      "wait .25\n"
                                      "snap board.png\n"
                                      "text screen.txt\n"
                                      "quit",
                                      "s.txt");
    // Fatal on a mismatch, since the checks below index up to commands[7].
    ASSERT_EQ(script.commands.size(), 8U);

    const ScriptCommand& key = script.commands[0];
    EXPECT_EQ(key.kind, Kind::key);
    EXPECT_EQ(key.line, 2);
    EXPECT_EQ(key.keys, (std::vector<KeyStroke>{KeyStroke::plain('3'), KeyStroke::plain('q'), KeyStroke::plain('?'),
                                                KeyStroke::plain(chars::enter)}));

    const ScriptCommand& press = script.commands[1];
    EXPECT_EQ(press.kind, Kind::press);
    EXPECT_EQ(press.line, 5);
    // Key names ignore case ("UP", "F10") and any run of spaces separates them. Command words do
    // not ignore case: "Key" is among the mistakes below.
    EXPECT_EQ(press.keys,
              (std::vector<KeyStroke>{KeyStroke::extended(scan::up), KeyStroke::extended(scan::down),
                                      KeyStroke::extended(scan::f1), KeyStroke::extended(68), KeyStroke::plain(' ')}));

    EXPECT_EQ(script.commands[2].kind, Kind::wait);
    EXPECT_DOUBLE_EQ(script.commands[2].seconds, 0.5);
    EXPECT_DOUBLE_EQ(script.commands[3].seconds, 2.0);
    // ".25" needs no leading digit, though a lone "." is refused below.
    EXPECT_DOUBLE_EQ(script.commands[4].seconds, 0.25);
    EXPECT_EQ(script.commands[5].kind, Kind::snap);
    EXPECT_EQ(script.commands[5].path, std::filesystem::path("board.png"));
    EXPECT_EQ(script.commands[6].kind, Kind::text);
    EXPECT_EQ(script.commands[6].path, std::filesystem::path("screen.txt"));
    EXPECT_EQ(script.commands[7].kind, Kind::quit);
    // The last line has no line end and must still be read.
    EXPECT_EQ(script.commands[7].line, 11);
}

TEST(ScriptTest, EmptyAndCommentOnlyScriptsHaveNoCommands)
{
    EXPECT_TRUE(parseScript("", "s.txt").commands.empty());
    EXPECT_TRUE(parseScript("\n  \n# only this\n", "s.txt").commands.empty());
}

// One faulty script and the complete message it must give. Both point at string literals, so the
// parameters can be copied freely.
struct BadScript {
    const char* text;
    const char* message;
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

// The name given to parseScript is only a label here; no play.txt is opened. It has to come back
// at the front of the message.
TEST_P(BadScriptTest, IsRefusedWithFileAndLine)
{
    try {
        parseScript(GetParam().text, "play.txt");
        // FAIL records the failure and returns from the test, so an accepted script cannot pass
        // silently.
        FAIL() << "accepted: " << GetParam().text;
    } catch (const ScriptError& error) {
        // Compares the characters of the whole message, so a change of wording in the parser has
        // to be made in the table as well.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachMistake, BadScriptTest,
    ::testing::Values(BadScript{"jump 3", "play.txt:1: unknown command 'jump'"},
                      BadScript{"# fine\n\nKey 3", "play.txt:3: unknown command 'Key'"},
                      BadScript{"key 3\nkey 3 banana 4", "play.txt:2: unknown key 'banana'"},
                      BadScript{"press f11", "play.txt:1: unknown key 'f11'"},
                      BadScript{"key", "play.txt:1: key needs at least one key"},
                      BadScript{"press   ", "play.txt:1: press needs at least one key"},
                      BadScript{"wait", "play.txt:1: wait needs a number of seconds"},
                      BadScript{"wait -1", "play.txt:1: bad number of seconds '-1'"},
                      BadScript{"wait 1e3", "play.txt:1: bad number of seconds '1e3'"},
                      BadScript{"wait 1.2.3", "play.txt:1: bad number of seconds '1.2.3'"},
                      BadScript{"wait .", "play.txt:1: bad number of seconds '.'"},
                      BadScript{"wait 1 2", "play.txt:1: wait takes one argument, a number of seconds"},
                      BadScript{"snap", "play.txt:1: snap needs a file name ending in .png"},
                      BadScript{"snap board.bmp", "play.txt:1: snap file name must end in .png: 'board.bmp'"},
                      BadScript{"text", "play.txt:1: text needs a file name"},
                      BadScript{"text a.txt b.txt", "play.txt:1: text takes one argument, a file name"},
                      BadScript{"quit now", "play.txt:1: quit takes no argument"}),
    [](const auto& testCase) { return testCaseName(testCase.param.text, testCase.index); });

// Goes through real files, so the messages must start with the full path that was given to
// loadScript and not with a separate label.
TEST(ScriptTest, LoadsAFileAndNamesItInMessages)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "pwisp_script_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path good = dir / "good.txt";
    // The temporary stream closes at the end of this statement, which puts the text in the file
    // before loadScript opens it.
    std::ofstream(good) << "key 1\nquit\n";
    EXPECT_EQ(loadScript(good).commands.size(), 2U);

    const std::filesystem::path bad = dir / "bad.txt";
    std::ofstream(bad) << "key 1\nfly\n";
    // The inner catch checks the message and throws again, so that EXPECT_THROW still sees the
    // exception. If loadScript throws nothing, the inner check is skipped and EXPECT_THROW reports
    // the failure.
    EXPECT_THROW(
        {
            try {
                loadScript(bad);
            } catch (const ScriptError& error) {
                EXPECT_EQ(std::string(error.what()), bad.string() + ":2: unknown command 'fly'");
                throw;
            }
        },
        ScriptError);

    // A missing file fails on opening, but on Linux a directory can be opened as a stream and fail
    // only when read, so both steps have to be covered.
    for (const std::filesystem::path& unreadable : {dir / "missing.txt", dir}) {
        try {
            loadScript(unreadable);
            FAIL() << "read " << unreadable;
        } catch (const ScriptError& error) {
            // No line number follows the path, since no line was reached. Only the start is
            // compared, which leaves the rest of the message free.
            EXPECT_TRUE(std::string(error.what()).starts_with(unreadable.string() + ": cannot read")) << error.what();
        }
    }
}

} // namespace
} // namespace pwisp
