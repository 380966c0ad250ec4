// The game's account in words, played headless in each profile: the pages, the board, the marker,
// pegs with their colours' names, a refused column, clues, the answer, the end and the replay.
#include "headless_run.h"
#include "run_time_error.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace pwisp::testing {
namespace {

// One narration line taken apart. The tests compare the times only with each other, and expect
// "polite" or "assertive" as the urgency.
struct Said {
    double seconds = 0.0;
    std::string urgency;
    std::string words;
};

// Cuts each line at its first two spaces, so the words keep their own: "43200.5 polite Row 2:
// empty" has them at 7 and 14 and gives 43200.5, "polite" and "Row 2: empty". Every line must have
// both spaces and begin with a number, or std::stod throws.
std::vector<Said> parseNarration(const std::string& text)
{
    std::vector<Said> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first + 1);
        lines.push_back(
            {std::stod(line.substr(0, first)), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return lines;
}

// Where the first line with exactly these words stands; the size when none does.
std::size_t indexOf(const std::vector<Said>& said, const std::string& words)
{
    return static_cast<std::size_t>(
        std::find_if(said.begin(), said.end(), [&](const Said& line) { return line.words == words; }) - said.begin());
}

// Used beside indexOf, which stops at the first match and so cannot show that a message was said
// twice.
std::size_t countOf(const std::vector<Said>& said, const std::string& words)
{
    return static_cast<std::size_t>(
        std::count_if(said.begin(), said.end(), [&](const Said& line) { return line.words == words; }));
}

// Clues counted the textbook way: exact matches, and the colours shared (each counted as often
// as it stands in both) less the exact ones.
std::pair<int, int> expectedClues(const std::array<float, 4>& pattern, const std::array<float, 4>& guess)
{
    // Pattern 7, 7, 1, 2 against guess 7, 1, 7, 4: row 1 is exact; the colours share two 7s and
    // one 1, so shared is 3 and the result is {1, 2}.
    int exact = 0;
    std::map<float, int> inPattern;
    std::map<float, int> inGuess;
    for (std::size_t row = 0; row < 4; ++row) {
        exact += pattern[row] == guess[row] ? 1 : 0;
        ++inPattern[pattern[row]];
        ++inGuess[guess[row]];
    }
    int shared = 0;
    for (const auto& [color, count] : inPattern) {
        // A colour the guess lacks is inserted here with count 0, so it adds nothing.
        shared += std::min(count, inGuess[color]);
    }
    return {exact, shared - exact};
}

// One way to start the game, by accepted display modes and command tail, with the words the
// narration must then use. The colour names carry their key digit because the narration says it
// too.
struct Profile {
    const char* name = "";
    AcceptedProfiles accepted;
    const char* tail = "";
    // The six colours' names as the colour key shows them, keys 1 to 6.
    std::array<const char*, 6> colors{};
    const char* clueKey = "";
};

const std::array<Profile, 3> kProfiles{{
    {"vga",
     {},
     "",
     {"1 grey", "2 blue", "3 green", "4 red", "5 black", "6 yellow"},
     "black, Color & Place; white, Color"},
    {"ega",
     {},
     "ega",
     {"1 grey", "2 blue", "3 green", "4 red", "5 black", "6 yellow"},
     "black, Color & Place; white, Color"},
    {"cga",
     {false, false, true},
     "",
     {"1 cyan", "2 magenta", "3 white", "4 cyan ring", "5 magenta ring", "6 white ring"},
     "magenta, Color & Place; white, Color"},
}};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the struct's bytes.
void PrintTo(const Profile& profile, std::ostream* out)
{
    *out << profile.name;
}

// Turns a colour code into its name through its place in kCodes, which runs in the order of keys 1
// to 6, as in HeadlessRun::keysFor. Code 4 is at index 3: "4 red" in vga, "4 cyan ring" in cga.
// The code must be one of the six, since any other would index past the end of colors.
std::string nameOf(const Profile& profile, float code)
{
    constexpr std::array<float, 6> kCodes{7.0F, 1.0F, 2.0F, 4.0F, 0.0F, 14.0F};
    return profile.colors[static_cast<std::size_t>(std::find(kCodes.begin(), kCodes.end(), code) - kCodes.begin())];
}

std::string answerWords(const Profile& profile, const std::array<float, 4>& pattern)
{
    std::string words = "Answer, rows 1 to 4:";
    for (std::size_t row = 0; row < 4; ++row) {
        words += (row == 0 ? " " : ", ") + nameOf(profile, pattern[row]);
    }
    return words;
}

class Narration : public ::testing::TestWithParam<Profile> {};

TEST_P(Narration, AWonGameIsToldInWordsAndNothingBeforeTheScreenShowsIt)
{
    const Profile& profile = GetParam();
    const int clock = 12 * 60 * 60 * 100;
    // The introduction reads the clock, so the first game's pattern is found with it played.
    HeadlessRun probe("key space\nkey space\n", profile.accepted, profile.tail, clock);
    // The two keys pass the introduction's pages; the run then ends for want of keys, with the
    // pattern already drawn and still in the state.
    probe.runProgram();
    std::array<float, 4> pattern{};
    for (std::size_t row = 0; row < 4; ++row) {
        pattern[row] = probe.flow().state().secretPattern[static_cast<float>(row + 1)];
    }
    const std::array<float, 4> guess{7.0F, 1.0F, 2.0F, 4.0F};
    // If the pattern were this guess, the first Enter on a full column would end the game and the
    // rest of the script would no longer fit.
    ASSERT_NE(pattern, guess) << "the first column must not win";
    const auto [exact, colorOnly] = expectedClues(pattern, guess);

    // Three rows and Enter (refused), the fourth and Enter, then "?", the answer and Enter, then Y
    // and a game given up.
    const std::string script = "key space\nkey space\nkey 1 up 2 up 3 enter\nkey up 4 enter\nkey ?\nkey up " +
                               HeadlessRun::keysFor(pattern) + "enter\nkey y\nkey q\nkey n\n";
    // The marker stays on row 4 when column 1 is accepted, so the "up" before the answer's keys
    // wraps it to row 1, where keysFor expects to begin.
    HeadlessRun run(script, profile.accepted, profile.tail, clock);
    ASSERT_EQ(run.runProgram(), 0);
    const std::vector<Said> said = parseNarration(run.narrationText());
    ASSERT_FALSE(said.empty());

    // The title above the rules page first, then the page a sentence at a time.
    ASSERT_GT(said.size(), 16U);
    EXPECT_EQ(said[0].words, "PIGMENTO WISP");
    EXPECT_EQ(said[1].words,
              "Pigmento Wisp is a variation of a game that has been played using paper and pencil or colored pegs "
              "for many years.");
    EXPECT_EQ(said[3].words, "In this version the computer establishes the pattern and provides the clues.");
    EXPECT_EQ(said[12].words, "Hitting 'Q' can be used to quit at any time.");
    EXPECT_EQ(said[13].words, "Press Any Key to Continue");
    EXPECT_EQ(said[0].seconds, said[13].seconds) << "the page is said as the title's pieces first show";
    // The board's announcement is the anchor: the notice page is checked backwards from it and the
    // first column forwards.
    const std::size_t board = indexOf(
        said, "PIGMENTO WISP. 10 columns of 4 rows. Color Key: " + std::string(profile.colors[0]) + ", " +
                  profile.colors[1] + ", " + profile.colors[2] + ", " + profile.colors[3] + ", " + profile.colors[4] +
                  ", " + profile.colors[5] + ". Clue Key: " + profile.clueKey + ". Score = 1000");
    ASSERT_LT(board, said.size());
    // The notice page just before the board, its address line by line.
    const std::vector<std::string> notice{
        "This program supports CGA, EGA and VGA graphics.",
        "If your monitor does all three and you want CGA or EGA place CGA or EGA on the command line, i.e. PWISP "
        "EGA.",
        "Vavazo Software",
        "17 Lanternfly Lane",
        "Wispmere, Nowhere 00000",
        "Press Any Key to Continue"};
    // The indexes are unsigned, so without this check the subtraction below could wrap round.
    ASSERT_GE(board, notice.size());
    for (std::size_t i = 0; i < notice.size(); ++i) {
        // With six notice lines this compares board - 6 up to board - 1, so nothing may be said
        // between the notice's prompt and the board.
        EXPECT_EQ(said[board - notice.size() + i].words, notice[i]);
    }

    // Moving the marker says what the new row holds, and placing a peg says the row again with its
    // colour. An accepted column costs 100 points and earns back 25 for each exact peg and 10 for
    // each in colour only: one exact and two colour-only pegs leave 945.
    const std::vector<std::string> firstColumn{"Column 1, row 1: empty",
                                               "Row 1: " + std::string(profile.colors[0]),
                                               "Row 2: empty",
                                               "Row 2: " + std::string(profile.colors[1]),
                                               "Row 3: empty",
                                               "Row 3: " + std::string(profile.colors[2]),
                                               "Column 1 refused: row 4 is empty",
                                               "Row 4: empty",
                                               "Row 4: " + std::string(profile.colors[3]),
                                               "Column 1: " + clueWords(exact, colorOnly) + ". Score = " +
                                                   std::to_string(1000 - 100 + 25 * exact + 10 * colorOnly),
                                               "Column 2, row 4: empty",
                                               answerWords(profile, pattern)};
    for (std::size_t i = 0; i < firstColumn.size(); ++i) {
        ASSERT_LT(board + 1 + i, said.size());
        EXPECT_EQ(said[board + 1 + i].words, firstColumn[i]) << "line " << i;
        // Only the refusal, at i = 6, may interrupt as "assertive"; ordinary moves, pegs and clues
        // are "polite".
        EXPECT_EQ(said[board + 1 + i].urgency,
                  firstColumn[i].find("refused") != std::string::npos ? "assertive" : "polite");
    }

    const std::size_t won = indexOf(said, "YOU WIN!");
    ASSERT_LT(won, said.size());
    EXPECT_EQ(said[won].urgency, "assertive");
    EXPECT_EQ(countOf(said, "YOU WIN!"), 1U) << "once, not at every step of the slide";
    EXPECT_EQ(said[won - 1].words, answerWords(profile, pattern)) << "the end reveals the pattern again";
    // Four exact pegs earn back 4 * 25 = 100, just what the column costs, so the score is the one
    // column 1 left.
    EXPECT_EQ(said[won - 2].words,
              "Column 2: 4 in colour and place. Score = " + std::to_string(1000 - 100 + 25 * exact + 10 * colorOnly));
    EXPECT_EQ(said[won + 1].words, "Play Again (Y)?");
    EXPECT_GT(said[won + 1].seconds - said[won].seconds, 5.0) << "the prompt comes after the slide";
    // The answer is never said before the screen shows it.
    EXPECT_EQ(indexOf(said, answerWords(profile, pattern)), board + firstColumn.size());

    // The replay's board, then Q: the prompt at once, no answer, no message.
    const std::size_t second =
        board + 1 +
        indexOf(std::vector<Said>(said.begin() + static_cast<long>(board) + 1, said.end()), said[board].words);
    // The search ran over a copy of the lines after the first board. With no match it yields that
    // copy's size, which makes second equal said.size() and fails here.
    ASSERT_LT(second, said.size());
    // Only three lines may remain, the board, the marker and the prompt, so the final N must add
    // no words.
    ASSERT_EQ(said.size(), second + 3);
    EXPECT_EQ(said[second + 1].words, "Column 1, row 1: empty");
    EXPECT_EQ(said[second + 2].words, "Play Again (Y)?");
}

TEST_P(Narration, ALostGameAndTheBoardReadOutAfterTwoColumns)
{
    const Profile& profile = GetParam();
    const std::array<float, 4> pattern = HeadlessRun::firstPattern(profile.accepted);
    std::array<float, 4> wrong{};
    // A pattern holds at most four of the six colours, so at least two are absent and the loop
    // surely finds one. Such a colour earns nothing in any row, which makes the scores below
    // exact.
    for (float code : {7.0F, 1.0F, 2.0F, 4.0F, 0.0F, 14.0F}) {
        if (std::find(pattern.begin(), pattern.end(), code) == pattern.end()) {
            wrong.fill(code);
            break;
        }
    }
    const std::string w = nameOf(profile, wrong[0]);

    // Column 1 has none of the pattern's colours; column 2 the pattern's two lowest rows and then
    // that colour twice, the marker left on row 4; then "2" on row 4 of column 3.
    std::array<float, 4> half = pattern;
    half[2] = wrong[0];
    half[3] = wrong[0];
    std::string halfKeys = HeadlessRun::keysFor(half);
    // Drops the last "up " (three characters), which would have moved the marker on from row 4 to
    // row 1.
    halfKeys.resize(halfKeys.size() - 3);
    HeadlessRun two("key " + HeadlessRun::keysFor(wrong) + "enter\nkey " + halfKeys + "enter\nkey 2\n",
                    profile.accepted, profile.tail);
    two.runGames();
    // The script runs out in mid-game, and the read-out describes the board as it was left. Column
    // 1 costs 100; column 2 costs 100 and earns 2 * 25, so 1000 becomes 900 and then 850.
    EXPECT_EQ(two.flow().narrator().readOut(),
              "Column 1, rows 1 to 4: " + w + ", " + w + ", " + w + ", " + w + "; no pegs right. " +
                  "Column 2, rows 1 to 4: " + nameOf(profile, pattern[0]) + ", " + nameOf(profile, pattern[1]) + ", " +
                  w + ", " + w + "; 2 in colour and place. " +
                  "Column 3, being filled, rows 1 to 4: empty, empty, empty, " + profile.colors[1] +
                  "; marker on row 4. Score = 850.");

    std::string script;
    // Ten columns without a right peg use up the board and take the score from 1000 to exactly 0.
    for (int column = 0; column < 10; ++column) {
        script += "key " + HeadlessRun::keysFor(wrong) + "enter\n";
    }
    script += "key n\n";
    HeadlessRun lost(script, profile.accepted, profile.tail);
    ASSERT_EQ(lost.runGames(), 0);
    const std::vector<Said> said = parseNarration(lost.narrationText());
    const std::size_t end = indexOf(said, "SORRY YOU LOSE!");
    ASSERT_LT(end, said.size());
    EXPECT_EQ(said[end].urgency, "assertive");
    EXPECT_EQ(countOf(said, "SORRY YOU LOSE!"), 1U);
    // The end is told in a fixed order: the last column's clues, the answer, the message, then the
    // prompt. The line at end - 3 comes from the "up" after the fourth peg.
    EXPECT_EQ(said[end - 2].words, "Column 10: no pegs right. Score = 0");
    EXPECT_EQ(said[end - 4].words, "Row 4: " + w);
    // Each column takes ten lines: its opening line, the first peg, two for each of rows 2 to 4,
    // one for the marker wrapping to row 1, and the clues. Column 10 therefore opens at end - 11
    // and column 9 ten lines earlier.
    EXPECT_EQ(indexOf(said, "Column 10, the last, row 1: empty"), end - 11) << "the last column is said as such";
    EXPECT_EQ(indexOf(said, "Column 9, row 1: empty"), end - 21);
    EXPECT_EQ(said[end - 1].words, answerWords(profile, pattern));
    // Finding the first mention here also rules out an earlier one, which the line above alone
    // would not.
    EXPECT_EQ(indexOf(said, answerWords(profile, pattern)), end - 1) << "not said before the end shows it";
    ASSERT_EQ(said.size(), end + 2);
    EXPECT_EQ(said[end + 1].words, "Play Again (Y)?");
    const std::string readOut = lost.flow().narrator().readOut();
    EXPECT_NE(readOut.find("Column 10, rows 1 to 4: " + w), std::string::npos);
    EXPECT_EQ(readOut.find("being filled"), std::string::npos) << "no column is being filled after the end";
    EXPECT_NE(readOut.find("Score = 0. " + answerWords(profile, pattern) + ". SORRY YOU LOSE! Play Again (Y)?"),
              std::string::npos);
}

TEST_P(Narration, ANewGameTellsNothingOfTheLastOne)
{
    // A column handed in and the pattern shown with "?", the game given up and a new one begun.
    const Profile& profile = GetParam();
    const std::array<float, 4> pattern = HeadlessRun::firstPattern(profile.accepted);
    const std::array<float, 4> guess{7.0F, 1.0F, 2.0F, 4.0F};
    // A winning guess would end the game at Enter, and the "?" and Q that follow would not reach a
    // game in progress.
    ASSERT_NE(pattern, guess);
    HeadlessRun run("key 1 up 2 up 3 up 4 enter\nkey ?\nkey q\nkey y\nkey 2\n", profile.accepted, profile.tail);
    run.runGames();
    // The first game left a filled column, a shown answer, a lower score and the marker on row 4.
    // None of it may remain: one peg from the new game's "2", the marker on row 1 and the full
    // 1000.
    EXPECT_EQ(run.flow().narrator().readOut(),
              "Column 1, being filled, rows 1 to 4: " + std::string(profile.colors[1]) +
                  ", empty, empty, empty; marker on row 1. Score = 1000.");
    const std::vector<Said> said = parseNarration(run.narrationText());
    ASSERT_GE(said.size(), 3U);
    // The last line is the peg placed by "2", so the one before it must be the new board's opening
    // marker line.
    EXPECT_EQ(said[said.size() - 2].words, "Column 1, row 1: empty");
}

TEST_P(Narration, TheReadOutSaysWhenTheColumnBeingFilledIsTheLast)
{
    const Profile& profile = GetParam();
    const std::array<float, 4> pattern = HeadlessRun::firstPattern(profile.accepted);
    std::array<float, 4> wrong{};
    for (float code : {7.0F, 1.0F, 2.0F, 4.0F, 0.0F, 14.0F}) {
        if (std::find(pattern.begin(), pattern.end(), code) == pattern.end()) {
            wrong.fill(code);
            break;
        }
    }
    std::string script;
    // Nine columns leave only the tenth open. Each costs 100 and earns nothing, hence the score of
    // 100, and the closing "up" of each column's keys puts the marker back on row 1.
    for (int column = 0; column < 9; ++column) {
        script += "key " + HeadlessRun::keysFor(wrong) + "enter\n";
    }
    HeadlessRun nine(script, profile.accepted, profile.tail);
    nine.runGames();
    const std::string readOut = nine.flow().narrator().readOut();
    EXPECT_NE(readOut.find("Column 9, rows 1 to 4: "), std::string::npos);
    EXPECT_NE(
        readOut.find(". Column 10, the last, being filled, rows 1 to 4: empty, empty, empty, empty; marker on row "
                     "1. Score = 100."),
        std::string::npos)
        << readOut;
}

TEST(NarrationWithoutABoard, TheTextDisplaySaysNoBoardBeforeItsError)
{
    // No display mode takes the board: the first drawing fails, and nothing announces a board.
    HeadlessRun run("key space\nkey space\n", AcceptedProfiles{false, false, false});
    // HeadlessRun turns only ProgramExit into a status, so this error passes through runProgram to
    // the test.
    EXPECT_THROW(run.runProgram(), RunTimeError);
    const std::vector<Said> said = parseNarration(run.narrationText());
    ASSERT_FALSE(said.empty());
    // The notice page's prompt is the last thing said before the failure.
    EXPECT_EQ(said.back().words, "Press Any Key to Continue");
    // "Color Key" is part of every board announcement, so its absence shows that none was made,
    // whatever the colours.
    for (const Said& line : said) {
        EXPECT_EQ(line.words.find("Color Key"), std::string::npos) << line.words;
    }
}

TEST(ClueWords, SayBothKindsOrThatNoneIsRight)
{
    // A kind with no pegs is left out rather than said as zero; only when both are zero does the
    // fixed phrase stand in.
    const std::vector<std::tuple<int, int, std::string>> cases{
        {0, 0, "no pegs right"},
        {2, 1, "2 in colour and place, 1 in colour only"},
        {0, 3, "3 in colour only"},
        {4, 0, "4 in colour and place"},
    };
    for (const auto& [exact, colorOnly, words] : cases) {
        EXPECT_EQ(clueWords(exact, colorOnly), words);
    }
}

// Runs each TEST_P once per profile and ends the test's name with "vga", "ega" or "cga".
// GoogleTest needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Profiles, Narration, ::testing::ValuesIn(kProfiles),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace pwisp::testing
