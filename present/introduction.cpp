// The introduction. The rules page is printed from row 10 so that it scrolls six times and its
// first line ends on row 4, leaving rows 1 to 3 for the title animation.
#include "introduction.h"

#include "random_tune.h"
#include "screen_words.h"
#include "spoken_text.h"
#include "wait_seconds.h"

#include <string>
#include <vector>

namespace pwisp {

namespace {

constexpr float kWhite = 15.0F;
constexpr float kBlue = 1.0F;
constexpr float kPageFirstRow = 10.0F;
constexpr float kTitleRow = 2.0F;
constexpr float kTitleFrames = 25.0F;
constexpr float kFrameWait_s = 0.1F;
constexpr float kFirstTitleColor = 2.0F;

// What the read-out gives while a page is shown: its sentences and lines one after the other,
// each closed by a full stop so that an address line does not run into the next.
std::string pageReadOut(std::string_view title, const std::vector<std::string>& said)
{
    std::string words(title);
    for (const std::string& item : said) {
        if (!words.empty()) {
            words += words.back() == '.' ? " " : ". ";
        }
        words += item;
    }
    return words;
}

// A page is said a sentence or a line at a time once it is on the screen, and it is also what
// the read-out gives until the next.
void narratePage(RunTimeServices& services, const std::vector<std::string>& said, const std::string& readOut)
{
    for (const std::string& item : said) {
        services.narrate({item, Urgency::polite, readOut});
    }
}

template <std::size_t N> void printPage(RunTimeServices& services, const std::array<std::string_view, N>& page)
{
    services.setTextColor(kWhite, kBlue);
    services.setTextCursor(kPageFirstRow, 1.0F);
    for (std::string_view line : page) {
        services.printText(line, LineEnd::newLine);
    }
}

} // namespace

void runIntroduction(GameState& state, RunTimeServices& services)
{
    services.setTextColor(kWhite, kBlue);
    services.clearScreen();
    services.setTextCursor(kPageFirstRow, 1.0F);
    for (std::string_view line : kRulesPage) {
        services.printText(line, LineEnd::newLine);
    }
    playRandomTune(services);

    // The animation is paced by the clock alone; keys typed meanwhile stay in the buffer.
    state.flashColor = kFirstTitleColor;
    for (state.loopIndex = 1.0F; state.loopIndex <= kTitleFrames; state.loopIndex += 1.0F) {
        waitSeconds(services, kFrameWait_s);
        services.setTextColor(state.flashColor);
        services.setTextCursor(kTitleRow, 5.0F + state.loopIndex);
        services.printText(screen_words::kTitleLeftPiece, LineEnd::none);
        services.setTextCursor(kTitleRow, 65.0F - state.loopIndex);
        services.printText(screen_words::kTitleRightPiece, LineEnd::none);
        if (state.loopIndex == 1.0F) {
            // The title above the page is said first, once its pieces are on the screen.
            const std::vector<std::string> rules = spokenPage(kRulesPage);
            const std::string readOut = pageReadOut(screen_words::kTitle, rules);
            services.narrate({screen_words::kTitle, Urgency::polite, readOut});
            narratePage(services, rules, readOut);
        }
        state.flashColor = state.flashColor <= 14.0F ? state.flashColor + 1.0F : kFirstTitleColor;
    }

    // One character per wait: an extended key's scan code is left for the second wait.
    state.answerKey = services.waitKey();
    services.clearScreen();
    printPage(services, kNoticePage);
    const std::vector<std::string> notice = spokenPage(kNoticePage);
    narratePage(services, notice, pageReadOut("", notice));
    // The last wait takes its key whole. A scan code left behind would reach the first game as an
    // ordinary key: PgDn's 81 reads as "Q" and gives the game up, F5's 63 as "?" and shows the
    // pattern. The zero says that the scan code is already in the buffer.
    state.answerKey = services.waitKey();
    if (state.answerKey == std::string_view("\0", 1)) {
        state.answerKey += services.waitKey();
    }
}

} // namespace pwisp
