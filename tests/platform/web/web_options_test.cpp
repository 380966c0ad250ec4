// The page's address parameters: the same choices as the command line's --display, command tail
// and --clock, and what the page refuses.
#include "web_options.h"

#include <gtest/gtest.h>

namespace pwisp {
namespace {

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
        EXPECT_EQ(options.refused, "") << c.query;
    }
}

TEST(WebOptions, EverythingTogether)
{
    const WebOptions options = parseWebOptions("?display=cga&tail=ega&clock=10%3A00%3A00.25&mute=1");
    EXPECT_TRUE(sameProfiles(options.accepted, {false, false, true}));
    EXPECT_EQ(options.commandTail, "ega");
    ASSERT_TRUE(options.startClock_centiseconds);
    EXPECT_EQ(*options.startClock_centiseconds, 3'600'025);
    EXPECT_TRUE(options.mute);
}

TEST(WebOptions, TailIsDecodedAsTheFormWroteIt)
{
    EXPECT_EQ(parseWebOptions("tail=ega+cga").commandTail, "ega cga");
    EXPECT_EQ(parseWebOptions("tail=%20ega").commandTail, " ega");
    EXPECT_EQ(parseWebOptions("tail=50%25").commandTail, "50%");
    EXPECT_EQ(parseWebOptions("tail=%zz%4").commandTail, "%zz%4");
}

TEST(WebOptions, RefusedParametersAreNamedAndChangeNothing)
{
    const WebOptions options = parseWebOptions("?display=xga&clock=25:00:00&speed=2&&");
    EXPECT_EQ(options.refused, "display=xga clock=25:00:00 speed=2");
    EXPECT_TRUE(sameProfiles(options.accepted, {true, true, true}));
    EXPECT_FALSE(options.startClock_centiseconds);
}

TEST(WebOptions, TimesOfDay)
{
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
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
