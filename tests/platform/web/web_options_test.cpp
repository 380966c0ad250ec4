// The page's address parameters: the same choices as the command line's --display, command tail
// and --clock, and what the page refuses.
#include "web_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pwisp {
namespace {

// Parses whole address queries with parseWebOptions and checks what was taken, what was refused
// and what is kept for a new start; parseTimeOfDay is also tested alone. Accepted values go into
// the option fields, and each refusal adds a message to problems while the field keeps its earlier
// or default value. The display checks go through this field-by-field comparison of profiles.
bool sameProfiles(const AcceptedProfiles& a, const AcceptedProfiles& b)
{
    return a.profile12 == b.profile12 && a.profile9 == b.profile9 && a.profile1 == b.profile1;
}

TEST(WebOptions, DisplayChoices)
{
    struct Case {
        const char* query;
        AcceptedProfiles expected;
    };
    // Each choice includes the smaller ones: vga takes all three profiles, ega drops profile 12,
    // cga leaves profile 1 and text none. The leading '?' is optional.
    const Case cases[] = {
        {"", {true, true, true}},
        {"?display=vga", {true, true, true}},
        {"?display=ega", {false, true, true}},
        {"display=cga", {false, false, true}},
        {"?display=text", {false, false, false}},
    };
    for (const Case& c : cases) {
        const WebOptions options = parseWebOptions(c.query);
        EXPECT_TRUE(sameProfiles(options.accepted, c.expected)) << c.query;
        // The profiles alone could not tell an accepted "vga" from a refused value, since both
        // give all three; the empty problem list does.
        EXPECT_TRUE(options.problems.empty()) << c.query;
    }
}

TEST(WebOptions, EverythingTogether)
{
    const WebOptions options = parseWebOptions("?display=cga&tail=ega&clock=10%3A00%3A00.25&mute=1");
    EXPECT_TRUE(sameProfiles(options.accepted, {false, false, true}));
    EXPECT_EQ(options.commandTail, "ega");
    // ASSERT ends the test here when there is no value, because the next line dereferences the
    // optional. %3A decodes to ':', and 10:00:00.25 is 36000.25 seconds, or 3,600,025 hundredths.
    ASSERT_TRUE(options.startClock_centiseconds);
    EXPECT_EQ(*options.startClock_centiseconds, 3'600'025);
    EXPECT_TRUE(options.mute);
}

TEST(WebOptions, TailIsDecodedAsTheFormWroteIt)
{
    // '+' and %20 both become a space, and a leading space is kept. A '%' without two hex digits
    // after it stays as written, as in "%zz" and the cut-off "%4".
    EXPECT_EQ(parseWebOptions("tail=ega+cga").commandTail, "ega cga");
    EXPECT_EQ(parseWebOptions("tail=%20ega").commandTail, " ega");
    EXPECT_EQ(parseWebOptions("tail=50%25").commandTail, "50%");
    EXPECT_EQ(parseWebOptions("tail=%zz%4").commandTail, "%zz%4");
}

// Each refusal names the parameter as the address wrote it and what it accepts, in the words the
// command line uses for the same value, and nothing refused is taken.
TEST(WebOptions, RefusedParametersAreNamedAndTakeNoEffect)
{
    struct Case {
        const char* query;
        std::vector<std::string> problems;
    };
    // A bare "display" is treated like "display=", and names and values are case-sensitive. A
    // second display, clock or tail is refused even when it repeats the same value, and the
    // message quotes the second one. The empty part in "&&" is skipped without a message. A typed
    // backslash is itself shown as \x5c, so it cannot be mistaken for the start of an escape.
    const Case cases[] = {
        {"display=foo", {"display=foo: bad display 'foo', expected vga|ega|cga|text"}},
        {"display=VGA", {"display=VGA: bad display 'VGA', expected vga|ega|cga|text"}},
        {"display=", {"display=: bad display '', expected vga|ega|cga|text"}},
        {"display", {"display=: bad display '', expected vga|ega|cga|text"}},
        {"clock=25:99:99", {"clock=25:99:99: bad time of day '25:99:99', expected HH:MM:SS.hh"}},
        {"clock=abc", {"clock=abc: bad time of day 'abc', expected HH:MM:SS.hh"}},
        {"clock=10:00:00.5", {"clock=10:00:00.5: bad time of day '10:00:00.5', expected HH:MM:SS.hh"}},
        {"clock=-01:00:00.00", {"clock=-01:00:00.00: bad time of day '-01:00:00.00', expected HH:MM:SS.hh"}},
        {"%ZZ=1", {"%ZZ=1: unknown parameter '%ZZ', expected display, tail, clock or mute"}},
        {"mute=yes", {"mute=yes: bad mute 'yes', expected 1|on|0|off"}},
        // Bytes a message cannot carry, shown escaped (a NUL would end it at "display=ega").
        {"display=ega%00", {"display=ega\\x00: bad display 'ega\\x00', expected vga|ega|cga|text"}},
        {"%1b%5C=1", {"\\x1b\\x5c=1: unknown parameter '\\x1b\\x5c', expected display, tail, clock or mute"}},
        {"display=ega&display=cga", {"display=cga: display given twice, expected it once"}},
        {"clock=10:00:00&clock=10:00:00", {"clock=10:00:00: clock given twice, expected it once"}},
        {"tail=ega&tail=cga", {"tail=cga: tail given twice, expected it once"}},
        {"?display=xga&&speed=2&clock=25:00:00",
         {"display=xga: bad display 'xga', expected vga|ega|cga|text",
          "speed=2: unknown parameter 'speed', expected display, tail, clock or mute",
          "clock=25:00:00: bad time of day '25:00:00', expected HH:MM:SS.hh"}},
    };
    for (const Case& c : cases) {
        const WebOptions options = parseWebOptions(c.query);
        // Comparing whole vectors checks the number of messages and their order, which follows the
        // address.
        EXPECT_EQ(options.problems, c.problems) << c.query;
    }
    const WebOptions refused = parseWebOptions("display=xga&clock=25:00:00&mute=yes");
    EXPECT_TRUE(sameProfiles(refused.accepted, {true, true, true}));
    EXPECT_FALSE(refused.startClock_centiseconds);
    EXPECT_FALSE(refused.mute);
    // The first value stands when a parameter is given twice: ega stays over cga, and "x" over
    // "y".
    const WebOptions twice = parseWebOptions("display=ega&display=cga&clock=25:00:00&tail=x&tail=y");
    EXPECT_TRUE(sameProfiles(twice.accepted, {false, true, true}));
    EXPECT_FALSE(twice.startClock_centiseconds);
    EXPECT_EQ(twice.commandTail, "x");
}

// A start without the refused parameters keeps every other one, as the address wrote it.
TEST(WebOptions, KeptParametersLeaveOutOnlyTheRefused)
{
    struct Case {
        const char* query;
        const char* kept;
    };
    // The kept text has no leading '?' and no empty parts, but escapes such as %20 stay encoded
    // and a bare "mute" stays bare. Both mute parts survive, since repeating that switch is no
    // refusal.
    const Case cases[] = {
        {"?display=VGA&mute=1", "mute=1"},
        {"display=ega&clock=25:00:00&tail=cga%20x", "display=ega&tail=cga%20x"},
        {"display=ega&display=cga&mute", "display=ega&mute"},
        {"speed=2&&mute=yes", ""},
        {"display=cga&mute=1&mute=0", "display=cga&mute=1&mute=0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseWebOptions(c.query).kept, c.kept) << c.query;
    }
}

// The switch repeats as the command line's --mute does; its values turn it on or off.
TEST(WebOptions, MuteSwitch)
{
    struct Case {
        const char* query;
        bool mute;
    };
    // The last value wins, so "mute=1&mute=0" ends up off, unlike display and tail, where the
    // first one stands.
    const Case cases[] = {{"mute", true},      {"mute=1", true},        {"mute=on", true}, {"mute=0", false},
                          {"mute=off", false}, {"mute=1&mute=1", true}, {"", false},       {"mute=1&mute=0", false}};
    for (const Case& c : cases) {
        const WebOptions options = parseWebOptions(c.query);
        EXPECT_EQ(options.mute, c.mute) << c.query;
        EXPECT_TRUE(options.problems.empty()) << c.query;
    }
}

TEST(WebOptions, TimesOfDay)
{
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // Results are hundredths of a second since midnight: 12:00:00.00 is 43,200 × 100 = 4,320,000,
    // and 23:59:59.99 gives the largest value, 8,639,999. Hours, minutes and seconds need two
    // digits each; the fraction may be left out, but if its point is there, two digits must
    // follow. Midnight is a valid 0, which the optional keeps apart from a refused text.
    const Case cases[] = {
        {"00:00:00", 0},
        {"00:00:00.01", 1},
        {"12:00:00.00", 4'320'000},
        {"23:59:59.99", 8'639'999},
        {"24:00:00", std::nullopt},
        {"12:60:00", std::nullopt},
        {"12:00:60", std::nullopt},
        {"12:00:00.", std::nullopt},
        {"12:00:00.1", std::nullopt},
        {"12:00:00,00", std::nullopt},
        {"1:00:00", std::nullopt},
        {"12-00-00", std::nullopt},
        {"ab:cd:ef", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseTimeOfDay(c.text), c.expected) << c.text;
    }
}

} // namespace
} // namespace pwisp
