// Reading script files: every command and key form, and each mistake with its FILE:LINE message.
#include "case_name.h"
#include "script.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pwisp {
namespace {

using Kind = ScriptCommand::Kind;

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
    // This stops the test on a wrong count, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(script.commands.size(), 8U);

    const ScriptCommand& key = script.commands[0];
    EXPECT_EQ(key.kind, Kind::key);
    EXPECT_EQ(key.line, 2);
    // Enter is a named key but gives a plain character, like the single characters before it.
    EXPECT_EQ(key.keys, (std::vector<KeyStroke>{KeyStroke::plain('3'), KeyStroke::plain('q'), KeyStroke::plain('?'),
                                                KeyStroke::plain(chars::enter)}));

    const ScriptCommand& press = script.commands[1];
    EXPECT_EQ(press.kind, Kind::press);
    EXPECT_EQ(press.line, 5);
    // Key names are taken in either case, as UP and F10 show. Arrows and function keys become
    // extended strokes, with 68 as the scan code for F10. Space needs a name because blanks
    // separate the words of a line, and it comes out as a plain character.
    EXPECT_EQ(press.keys,
              (std::vector<KeyStroke>{KeyStroke::extended(scan::up), KeyStroke::extended(scan::down),
                                      KeyStroke::extended(scan::f1), KeyStroke::extended(68), KeyStroke::plain(' ')}));

    EXPECT_EQ(script.commands[2].kind, Kind::wait);
    EXPECT_DOUBLE_EQ(script.commands[2].seconds, 0.5);
    EXPECT_DOUBLE_EQ(script.commands[3].seconds, 2.0);
    EXPECT_DOUBLE_EQ(script.commands[4].seconds, 0.25);
    EXPECT_EQ(script.commands[5].kind, Kind::snap);
    EXPECT_EQ(script.commands[5].path, std::filesystem::path("board.png"));
    EXPECT_EQ(script.commands[6].kind, Kind::text);
    EXPECT_EQ(script.commands[6].path, std::filesystem::path("screen.txt"));
    EXPECT_EQ(script.commands[7].kind, Kind::quit);
    // The last line has no line end, and is still read as a command with its own number.
    EXPECT_EQ(script.commands[7].line, 11);
}

TEST(ScriptTest, EmptyAndCommentOnlyScriptsHaveNoCommands)
{
    EXPECT_TRUE(parseScript("", "s.txt").commands.empty());
    EXPECT_TRUE(parseScript("\n  \n# only this\n", "s.txt").commands.empty());
}

// Plain C strings do here because no text or message in this table holds a NUL; QuotedMistake
// below uses std::string for those that do.
struct BadScript {
    const char* text;
    const char* message;
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, IsRefusedWithFileAndLine)
{
    try {
        parseScript(GetParam().text, "play.txt");
        FAIL() << "accepted: " << GetParam().text;
    } catch (const ScriptError& error) {
        // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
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

// Line ends of every kind of editor, alone and mixed: the same commands on the same lines.
TEST(ScriptTest, LinesEndAtLfCrLfOrCr)
{
    struct Ending {
        const char* name;
        const char* text;
    };
    const std::vector<Ending> endings{
        {"LF", "key 1\n\nwait 2\nquit\n"},
        {"CR LF", "key 1\r\n\r\nwait 2\r\nquit\r\n"},
        {"CR", "key 1\r\rwait 2\rquit\r"},
        {"mixed", "key 1\r\n\rwait 2\nquit"},
        {"CR without a last end", "key 1\r\rwait 2\rquit"},
    };
    for (const Ending& ending : endings) {
        const Script script = parseScript(ending.text, "s.txt");
        ASSERT_EQ(script.commands.size(), 3U) << ending.name;
        EXPECT_EQ(script.commands[0].kind, Kind::key) << ending.name;
        EXPECT_EQ(script.commands[1].kind, Kind::wait) << ending.name;
        // The line number is what shows that the blank line was counted exactly once; the kinds
        // alone would match either way.
        EXPECT_EQ(script.commands[1].line, 3) << ending.name;
        EXPECT_EQ(script.commands[2].kind, Kind::quit) << ending.name;
        EXPECT_EQ(script.commands[2].line, 4) << ending.name;
    }
    // A CR no longer counts as a blank inside a line: "quit\r" above was a quit.
}

// A wait runs at most a day: longer ones would keep a run going for ever.
TEST(ScriptTest, WaitsOfUpToADayAreTaken)
{
    // A day is 24 * 60 * 60 = 86400 seconds, and the bound itself is still allowed.
    EXPECT_DOUBLE_EQ(parseScript("wait 86400", "s.txt").commands[0].seconds, 86400.0);
    // Extra zeros at either end change nothing: the bound applies to the value and not to the
    // number of digits.
    EXPECT_DOUBLE_EQ(parseScript("wait 00086400.000", "s.txt").commands[0].seconds, 86400.0);
}

// Words of a script quoted in a message show bytes a terminal would act on (or a NUL that
// would end the message) as \xNN; well-formed UTF-8 stays as written.
struct QuotedMistake {
    // A std::string, so that a NUL can stand inside the script text.
    std::string text;
    std::string message;
};

class QuotedMistakeTest : public ::testing::TestWithParam<QuotedMistake> {};

TEST_P(QuotedMistakeTest, ShowsTheWordEscaped)
{
    try {
        parseScript(GetParam().text, "play.txt");
        FAIL() << "accepted";
    } catch (const ScriptError& error) {
        // what() is a C string, so a raw NUL in the message would cut it short there and the
        // comparison would fail.
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    EachByte, QuotedMistakeTest,
    ::testing::Values(QuotedMistake{"key 1\n\0jump\n"s, "play.txt:2: unknown command '\\x00jump'"},
                      QuotedMistake{"key a\0b"s, "play.txt:1: unknown key 'a\\x00b'"},
                      QuotedMistake{"key \x1B[31mred", "play.txt:1: unknown key '\\x1B[31mred'"},
                      QuotedMistake{"wait 1\xFF", "play.txt:1: bad number of seconds '1\\xFF'"},
                      QuotedMistake{"snap \xC2\x9B.txt",
                                    "play.txt:1: snap file name must end in .png: '\\xC2\\x9B.txt'"},
                      QuotedMistake{"key \xC3\xA9t\xC3\xA9", "play.txt:1: unknown key '\xC3\xA9t\xC3\xA9'"},
                      QuotedMistake{"key back\\slash", "play.txt:1: unknown key 'back\\\\slash'"},
                      QuotedMistake{"wait 86400.01", "play.txt:1: wait longer than a day (86400 seconds): '86400.01'"},
                      QuotedMistake{"wait 99999999999999999999999",
                                    "play.txt:1: wait longer than a day (86400 seconds): '99999999999999999999999'"}),
    [](const auto& testCase) { return "case_" + std::to_string(testCase.index); });

TEST(ScriptTest, LoadsAFileAndNamesItInMessages)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "pwisp_script_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path good = dir / "good.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // loadScript reads it.
    std::ofstream(good) << "key 1\nquit\n";
    EXPECT_EQ(loadScript(good).commands.size(), 2U);

    const std::filesystem::path bad = dir / "bad.txt";
    std::ofstream(bad) << "key 1\nfly\n";
    // The inner catch checks the message and throws the error on, since EXPECT_THROW passes only
    // when a ScriptError leaves the block. A loadScript that accepted the file would therefore
    // fail here as well.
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

    // One path does not exist and the other is a folder. Neither failure belongs to a line, so the
    // message has the path without a line number, and only its start is compared because the
    // reasons may differ.
    for (const std::filesystem::path& unreadable : {dir / "missing.txt", dir}) {
        try {
            loadScript(unreadable);
            FAIL() << "read " << unreadable;
        } catch (const ScriptError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(unreadable.string() + ": cannot read")) << error.what();
        }
    }
}

// A script is read up to a bound and a byte past it, never whole: an endless device and a file
// past the bound are refused at once, with the reason.
TEST(ScriptTest, AFileLargerThanTheBoundIsRefusedUnread)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "pwisp_script_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path large = dir / "large.txt";
    // The small file is written and closed first, so that resize_file has an existing file to
    // extend.
    std::ofstream(large) << "key 1\n";
    // Sparse: no disk is spent on it.
    std::filesystem::resize_file(large, kLargestScript_bytes + 1);

    // /dev/zero never ends, so a reader that looked for its end would not return; only a limit on
    // the bytes read can stop it. Both paths must give the same message.
    for (const std::filesystem::path& path : {large, std::filesystem::path("/dev/zero")}) {
        try {
            loadScript(path);
            FAIL() << "read " << path;
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()),
                      path.string() + ": cannot read (larger than 64 MB, too large for a script)");
        }
    }
    std::filesystem::remove(large);
}

} // namespace
} // namespace pwisp
