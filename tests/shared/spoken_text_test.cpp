// A page of screen text as it is said: prose a sentence at a time, other paragraphs line by line.
#include "spoken_text.h"

#include <array>
#include <gtest/gtest.h>

namespace pwisp {
namespace {

TEST(SpokenPage, ProseBySentencesAndEverythingElseByLines)
{
    // The first paragraph ends in a stop, so its two lines are joined before being cut into
    // sentences, and the stops inside "i.e." must not cut it. The address and the unfinished
    // paragraph keep their line ends, and the blank and all-space lines yield no entry.
    const std::array<std::string_view, 12> page{
        "       A wrapped paragraph. Its second sentence runs",
        "       over the line end, i.e. it goes on.",
        "",
        "                 Vavazo Software",
        "                17 Lanternfly Lane",
        "",
        "       No stop at its end, so line",
        "       by line",
        "",
        "",
        "      ",
        "                  < Press Any Key to Continue >",
    };
    const std::vector<std::string> expected{
        "A wrapped paragraph.",
        "Its second sentence runs over the line end, i.e. it goes on.",
        "Vavazo Software",
        "17 Lanternfly Lane",
        "No stop at its end, so line",
        "by line",
        "Press Any Key to Continue",
    };
    EXPECT_EQ(spokenPage(page), expected);
}

TEST(SpokenLine, KeyHelpColumnsAsCommasAndNoAngleBrackets)
{
    // A wide run of spaces becomes one comma while a single space stays, so "CR Accept Column"
    // holds together. Outer spaces go, and a line of spaces alone gives an empty string.
    const std::vector<std::pair<std::string_view, std::string>> cases{
        {" Move Marker        1-6 Color        CR Accept Column", "Move Marker, 1-6 Color, CR Accept Column"},
        {"     < Press Any Key to Continue >  ", "Press Any Key to Continue"},
        {" SORRY YOU LOSE!", "SORRY YOU LOSE!"},
        {"      ", ""},
    };
    for (const auto& [line, words] : cases) {
        EXPECT_EQ(spokenLine(line), words) << line;
    }
}

} // namespace
} // namespace pwisp
