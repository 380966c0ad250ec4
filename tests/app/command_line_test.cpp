// The command line: each option's effect, the command tail, and each bad value refused with one
// line that names it.
#include "case_name.h"
#include "command_line.h"
#include "named_choices.h"
#include "version.h"

#include <gtest/gtest.h>

namespace pwisp {
namespace {

using Words = std::vector<std::string>;

// Pins what an empty command line means, so a changed default fails here first. The other tests
// lean on these values wherever they leave an option out.
TEST(CommandLineTest, DefaultsOpenTheWindowOnEveryProfileAtNoon)
{
    const CommandLine line = parseCommandLine({});
    EXPECT_EQ(line.action, CommandLine::Action::run);
    EXPECT_FALSE(line.headless);
    EXPECT_FALSE(line.scriptPath);
    EXPECT_FALSE(line.tracePath);
    const FrontEndOptions& options = line.frontEnd;
    EXPECT_TRUE(options.accepted.profile12 && options.accepted.profile9 && options.accepted.profile1);
    EXPECT_EQ(options.commandTail, "");
    // Noon is 43,200 seconds after midnight, 4,320,000 in the hundredths this field counts.
    EXPECT_EQ(options.startClock_centiseconds, 12 * 60 * 60 * 100);
    EXPECT_FALSE(options.mute || options.fullscreen || options.wavPath);
    // The option itself refuses 0 and takes 1 to 16, so a 0 here can only mean that no scale was
    // given.
    EXPECT_EQ(options.scale, 0);
    EXPECT_TRUE(options.fourByThree);
    EXPECT_EQ(options.scaling, Scaling::sharp);
}

TEST(CommandLineTest, EachOptionReachesTheFrontEnd)
{
    // Options are split over two command lines because --headless refuses --fullscreen, --scale
    // and --speak, while --clock, --wav and --narration are refused without it.
    const CommandLine headless =
        parseCommandLine({"--headless", "--script", "s.txt", "--clock", "23:59:59.95", "--trace", "t.log", "--wav",
                          "out.wav", "--mute", "--narration", "n.txt"});
    EXPECT_TRUE(headless.headless);
    EXPECT_EQ(headless.scriptPath, std::filesystem::path("s.txt"));
    EXPECT_EQ(headless.tracePath, std::filesystem::path("t.log"));
    // 23:59:59 is 86,399 seconds, so 8,639,900 hundredths, and .95 adds 95: five hundredths short
    // of midnight, where a mistake in any of the four fields shows.
    EXPECT_EQ(headless.frontEnd.startClock_centiseconds, 8639995);
    EXPECT_EQ(headless.frontEnd.wavPath, std::filesystem::path("out.wav"));
    EXPECT_EQ(headless.frontEnd.narrationPath, std::filesystem::path("n.txt"));
    EXPECT_TRUE(headless.frontEnd.mute);

    // A script is taken with a window too, and a value may follow its option after "=" as well as
    // in the next word.
    const CommandLine window = parseCommandLine({"--fullscreen", "--scale=16", "--script", "keys.txt", "--speak"});
    EXPECT_FALSE(window.headless);
    EXPECT_TRUE(window.frontEnd.fullscreen);
    EXPECT_TRUE(window.frontEnd.speak);
    EXPECT_EQ(window.frontEnd.scale, 16);
    EXPECT_EQ(window.scriptPath, std::filesystem::path("keys.txt"));

    // The hundredths may be left out altogether, though a single digit of them is refused below.
    // Midnight is the lowest time and must come out as 0, not as the default noon.
    EXPECT_EQ(parseCommandLine({"--headless", "--script", "s", "--clock", "00:00:00"}).frontEnd.startClock_centiseconds,
              0);
    EXPECT_EQ(parseCommandLine({"--help"}).action, CommandLine::Action::showHelp);
    EXPECT_EQ(parseCommandLine({"--version"}).action, CommandLine::Action::showVersion);
}

struct DisplayCase {
    const char* name;
    AcceptedProfiles accepted;
};

// Each name in the list leaves out one more flag than the one before: vga sets all three, ega two,
// cga one and text none. A slip that widens or narrows a choice therefore shows in at least one
// field.
TEST(CommandLineTest, DisplayNamesTheAcceptedProfiles)
{
    for (const DisplayCase& display :
         {DisplayCase{"vga", {true, true, true}}, DisplayCase{"ega", {false, true, true}},
          DisplayCase{"cga", {false, false, true}}, DisplayCase{"text", {false, false, false}}}) {
        // The fields are compared one at a time and carry the display's name, so a failure tells
        // which flag of which display is wrong.
        const AcceptedProfiles accepted = parseCommandLine({"--display", display.name}).frontEnd.accepted;
        EXPECT_EQ(accepted.profile12, display.accepted.profile12) << display.name;
        EXPECT_EQ(accepted.profile9, display.accepted.profile9) << display.name;
        EXPECT_EQ(accepted.profile1, display.accepted.profile1) << display.name;
    }
}

struct WindowLookCase {
    Words arguments;
    bool fourByThree;
    Scaling scaling;
};

// The two options are independent. Rows that give only one of them expect the other at its
// default, true for fourByThree and sharp for the scaling, so setting one must not disturb the
// other.
TEST(CommandLineTest, AspectAndScalingChooseTheWindowsLook)
{
    const std::vector<WindowLookCase> cases{
        {{"--aspect", "off"}, false, Scaling::sharp},
        {{"--aspect=on", "--scaling", "nearest"}, true, Scaling::nearest},
        {{"--scaling", "integer", "--aspect", "off", "cga"}, false, Scaling::integer},
        {{"--scaling=sharp"}, true, Scaling::sharp},
    };
    for (const WindowLookCase& c : cases) {
        const FrontEndOptions options = parseCommandLine(c.arguments).frontEnd;
        EXPECT_EQ(options.fourByThree, c.fourByThree) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(options.scaling, c.scaling) << ::testing::PrintToString(c.arguments);
    }
    // The words after the options are still the tail, not values of the last option.
    EXPECT_EQ(parseCommandLine({"--scaling", "integer", "--aspect", "off", "cga"}).frontEnd.commandTail, "cga");
}

struct TailCase {
    Words arguments;
    std::string tail;
    bool mute;
};

// The tail is the remaining words joined by single blanks, with their case kept. The mute column
// shows on which side of the boundary an option fell: "--mute Ega" mutes, while "ega --mute" only
// carries the text along.
TEST(CommandLineTest, WordsAfterTheOptionsAreTheCommandTail)
{
    // The words as typed: the machine's services put the tail in capitals.
    const std::vector<TailCase> cases{
        {{"ega", "cga"}, "ega cga", false},
        {{"cga"}, "cga", false},
        {{"--mute", "Ega"}, "Ega", true},
        // After the first word nothing is an option any more, as on the PC.
        {{"ega", "--mute"}, "ega --mute", false},
        {{"--", "--mute", "x"}, "--mute x", false},
        {{"--mute", "--", "--"}, "--", true},
        {{"-"}, "-", false},
        // Only blanks lead off; a tab stays and the tail forces nothing.
        {{"\tega"}, "\tega", false},
    };
    // The first "--" ends the options and is dropped, and a second one is an ordinary word, so
    // "--mute -- --" leaves the tail "--". A lone "-" is a word as well, unlike "-x", which is
    // refused as an unknown option.
    for (const TailCase& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.frontEnd.commandTail, c.tail) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.frontEnd.mute, c.mute) << ::testing::PrintToString(c.arguments);
    }
}

struct BadCase {
    Words arguments;
    // Usually the option and not its bad value; for a missing companion it is the option that
    // should have been there, as "--script" is for a bare "--headless".
    const char* named; // what the message must name
};

// Holds no state; TEST_P needs a fixture class to carry the parameter.
class BadCommandLineTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLineTest, IsRefusedWithOneLineNamingIt)
{
    // Only CommandLineError counts as a refusal. Any other exception passes this handler and fails
    // the test, so a parser's own exception type must not leak out of parseCommandLine.
    try {
        parseCommandLine(GetParam().arguments);
        FAIL() << "accepted " << ::testing::PrintToString(GetParam().arguments);
    } catch (const CommandLineError& error) {
        const std::string message = error.what();
        // Three rules hold for each refusal: it names the culprit, points to --help and stays on
        // one line.
        EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
        EXPECT_NE(message.find("--help"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// Each row breaks one rule and keeps the others, so the refusal has a single cause. That is why
// the bad times come with --headless and a script: without them --clock would be refused for its
// company, whatever its value. Limits are tried just outside the range, as with scale 0 and 17,
// hour 24, and minute and second 60. Names are matched by case, so "Sharp" is refused.
INSTANTIATE_TEST_SUITE_P(
    EachBadValue, BadCommandLineTest,
    ::testing::Values(BadCase{{"--frobnicate"}, "--frobnicate"}, BadCase{{"-x", "ega"}, "-x"},
                      BadCase{{"--display", "hercules"}, "--display"}, BadCase{{"--display"}, "--display"},
                      BadCase{{"--scale", "0"}, "--scale"}, BadCase{{"--scale", "17"}, "--scale"},
                      BadCase{{"--scale", "two"}, "--scale"}, BadCase{{"--scale", "2", "--scale", "3"}, "--scale"},
                      BadCase{{"--headless", "--script", "s", "--clock", "24:00:00.00"}, "--clock"},
                      BadCase{{"--headless", "--script", "s", "--clock", "12:60:00.00"}, "--clock"},
                      BadCase{{"--headless", "--script", "s", "--clock", "12:00:60.00"}, "--clock"},
                      BadCase{{"--headless", "--script", "s", "--clock", "12:00:00.5"}, "--clock"},
                      BadCase{{"--headless", "--script", "s", "--clock", "1:00:00.00"}, "--clock"},
                      BadCase{{"--headless", "--script", "s", "--clock", "noon"}, "--clock"},
                      BadCase{{"--headless"}, "--script"}, BadCase{{"--script"}, "--script"},
                      BadCase{{"--trace"}, "--trace"}, BadCase{{"--clock", "12:00:00.00"}, "--clock"},
                      BadCase{{"--wav", "a.wav"}, "--wav"}, BadCase{{"--narration", "n.txt"}, "--narration"},
                      BadCase{{"--headless", "--script", "s", "--scale", "2"}, "--scale"},
                      BadCase{{"--headless", "--script", "s", "--fullscreen"}, "--fullscreen"},
                      BadCase{{"--headless", "--script", "s", "--speak"}, "--speak"},
                      BadCase{{"--aspect", "4:3"}, "--aspect"}, BadCase{{"--aspect"}, "--aspect"},
                      BadCase{{"--scaling", "linear"}, "--scaling"}, BadCase{{"--scaling", "Sharp"}, "--scaling"},
                      BadCase{{"--headless", "--script", "s", "--aspect", "off"}, "--aspect"},
                      BadCase{{"--headless", "--script", "s", "--scaling", "integer"}, "--scaling"}),
    [](const auto& testCase) {
        // GoogleTest allows only letters, digits and underscores in a case name and wants each
        // name unique, so the raw words with their dashes and colons go through testCaseName
        // together with the index.
        std::string words;
        for (const std::string& word : testCase.param.arguments) {
            words += word + " ";
        }
        return testCaseName(words, testCase.index);
    });

// --scale takes whole decimal numbers as a person reads them: leading zeros are decimal, and any
// other form (a sign, a blank, hexadecimal, a point) is refused rather than read otherwise.
TEST(CommandLineTest, ScaleIsAWholeDecimalNumber)
{
    struct Taken {
        const char* text;
        int scale;
    };
    // The leading zeros tell decimal from octal: "010" read as octal would be 8, and "08" would be
    // no octal number at all.
    for (const Taken& taken : {Taken{"1", 1}, Taken{"16", 16}, Taken{"010", 10}, Taken{"08", 8}, Taken{"0003", 3}}) {
        EXPECT_EQ(parseCommandLine({"--scale", taken.text}).frontEnd.scale, taken.scale) << taken.text;
    }
    // "017" is 17 and so out of range, where an octal reading would give 15 and let it in. The
    // long row of nines does not fit a 32-bit int, so it must be refused and not wrapped into the
    // range.
    for (const char* refused : {"0x4", " 3", "3 ", "+3", "-3", "3.0", "1e1", "", "00", "017", "99999999999999"}) {
        try {
            parseCommandLine({"--scale", refused});
            FAIL() << "accepted '" << refused << "'";
        } catch (const CommandLineError& error) {
            // The whole message is compared here, not a part of it. The value stands between
            // quotes exactly as given, which makes the blank in " 3" or an empty value visible.
            EXPECT_EQ(std::string(error.what()), std::string("pwisp: --scale: '") + refused +
                                                     "' is not a whole number from 1 to 16 (see pwisp --help)");
        }
    }
}

// An option given twice is refused in the words of the other refusals, not the parser's.
TEST(CommandLineTest, AnOptionGivenTwiceIsRefusedInOurWords)
{
    // Everything but the repetition is valid, which is why the headless rows bring a script. The
    // display row mixes the two spellings, "--display ega" and "--display=cga", which must count
    // as the same option.
    for (const Words& twice : {Words{"--scale", "2", "--scale", "3"}, Words{"--display", "ega", "--display=cga"},
                               Words{"--headless", "--script", "a", "--script", "b"},
                               Words{"--headless", "--script", "a", "--wav", "a.wav", "--wav", "b.wav"}}) {
        try {
            parseCommandLine(twice);
            FAIL() << ::testing::PrintToString(twice);
        } catch (const CommandLineError& error) {
            const std::string message = error.what();
            // Only the ending is fixed, since the option named before it differs from row to row.
            EXPECT_TRUE(message.ends_with(" is given more than once (see pwisp --help)")) << message;
            EXPECT_EQ(message.find("At Most"), std::string::npos) << message;
        }
    }
    // A flag said twice says the same thing twice.
    EXPECT_TRUE(parseCommandLine({"--mute", "--mute"}).frontEnd.mute);
}

// A value's control characters are shown escaped: the message stays one line and reaches the
// terminal as text.
TEST(CommandLineTest, AValuesControlCharactersAreShownEscaped)
{
    try {
        // The value holds an escape character that begins a terminal's clear-screen sequence, and
        // a line break. The hexadecimal escape ends at "[", which is no hexadecimal digit.
        parseCommandLine({"--display", "ega\x1B[2J\nvga"});
        FAIL() << "accepted";
    } catch (const CommandLineError& error) {
        const std::string message = error.what();
        // The doubled backslash looks for four visible characters, a backslash and "x1B", in place
        // of the escape character. The line break has become a blank.
        EXPECT_NE(message.find("ega\\x1B[2J vga"), std::string::npos) << message;
        EXPECT_EQ(message.find('\x1B'), std::string::npos) << message;
    }
}

// The page's address refuses the same values with the same words (named_choices).
TEST(CommandLineTest, BadDisplayAndClockAreRefusedInTheMachinesWords)
{
    // Returns the refusal's text, or "accepted" if nothing was thrown; that word then fails the
    // search below and is printed as the reason.
    const auto messageFor = [](const std::vector<std::string>& arguments) {
        try {
            parseCommandLine(arguments);
        } catch (const CommandLineError& error) {
            return std::string(error.what());
        }
        return std::string("accepted");
    };
    // Near misses of real names: wrong case, an unknown name and a trailing blank, none of which
    // may be tidied into a match.
    for (const char* name : {"VGA", "hercules", "ega "}) {
        const std::string message = messageFor({"--display", name});
        // The expected words come from the shared function instead of being written out here, so
        // rewording them there needs no change in this test. A search is used because the command
        // line puts text of its own around them.
        EXPECT_NE(message.find(displayNameProblem(name)), std::string::npos) << message;
    }
    // "-01:00:00.00" starts with a dash but follows --clock, so it must be taken as that option's
    // value and refused as a time, not as an unknown option.
    for (const char* time : {"25:99:99", "-01:00:00.00", "10:00:00.5"}) {
        const std::string message = messageFor({"--headless", "--script", "s", "--clock", time});
        EXPECT_NE(message.find(timeOfDayProblem(time)), std::string::npos) << message;
    }
}

// The list is kept by hand: a new option or key is checked only once it has been added here.
TEST(CommandLineTest, HelpListsEveryOptionAndTheKeys)
{
    const std::string help = helpText();
    for (const char* shown : {"--help",
                              "--version",
                              "--headless",
                              "--script",
                              "--display",
                              "vga|ega|cga|text",
                              "--clock",
                              "HH:MM:SS.hh",
                              "--trace",
                              "--wav",
                              "--narration",
                              "--mute",
                              "--fullscreen",
                              "--speak",
                              "F2",
                              "--scale",
                              "--aspect",
                              "on|off",
                              "--scaling",
                              "sharp|nearest|integer",
                              "Up, Down",
                              "1 ... 6",
                              "Enter",
                              "F1",
                              "?",
                              "Q",
                              "F12",
                              "Alt+Enter",
                              "WORDS"}) {
        // A plain search, so the order and layout of the help are free, but entries such as "1 ...
        // 6" and "Up, Down" must appear with exactly this spacing.
        EXPECT_NE(help.find(shown), std::string::npos) << shown;
    }
    // An exact comparison: the program's name, one blank and the version, with no line break at
    // the end.
    EXPECT_EQ(versionText(), std::string("pwisp ") + kVersion);
}

} // namespace
} // namespace pwisp
