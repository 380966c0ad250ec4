// The end of a game: the pattern revealed, a tune, the sliding message, and the replay question.
#include "board_layout.h"
#include "game_flow.h"
#include "random_tune.h"
#include "screen_words.h"
#include "wait_seconds.h"

#include <cctype>

namespace pwisp {

namespace {

struct MessageSteps {
    float win = 0.0F;
    float lose = 0.0F;
};

constexpr std::string_view kWinMessage = " YOU WIN!";
constexpr std::string_view kLoseMessage = " SORRY YOU LOSE!";
constexpr MessageSteps kSteps16{60.0F, 50.0F};
constexpr MessageSteps kSteps4{30.0F, 23.0F};
constexpr float kFirstColumnBase16 = 10.0F;
constexpr float kFirstColumnBase4 = 1.0F;
constexpr float kStepWait16_s = 0.1F;
constexpr float kStepWait4_s = 0.2F;
constexpr float kPromptColumn = 2.0F;
constexpr float kPromptColor = 15.0F;

} // namespace

PlayAgain GameFlow::finishGame()
{
    GameState& s = state_;
    board_.revealAnswer();
    narrator_.answerShown();
    playRandomTune(services_);
    s.flashColor = 1.0F;
    flashMessage(std::string(isTrue(s.gameWon) ? kWinMessage : kLoseMessage));
    return askPlayAgain();
}

void GameFlow::flashMessage(const std::string& text)
{
    GameState& s = state_;
    const bool sixteen = layoutForProfile(s.profileCode) == BoardLayout::sixteenColor;
    const MessageSteps& steps = sixteen ? kSteps16 : kSteps4;
    const float stepCount = text == kWinMessage ? steps.win : steps.lose;
    const float row = scaledRow(board::kMessageRow, s.rowScale);
    // Each step covers the previous one's text but its leading blank: the message slides right.
    for (s.loopIndex = 1.0F; s.loopIndex <= stepCount; s.loopIndex += 1.0F) {
        services_.setTextCursor(row, (sixteen ? kFirstColumnBase16 : kFirstColumnBase4) + s.loopIndex);
        waitSeconds(services_, sixteen ? kStepWait16_s : kStepWait4_s);
        if (sixteen) {
            services_.setTextColor(s.flashColor);
        }
        services_.printText(text, LineEnd::none);
        if (s.loopIndex == 1.0F) {
            narrator_.messageShown(text); // once, not at every step of the slide
        }
        if (sixteen) {
            s.flashColor = s.flashColor <= 14.0F ? s.flashColor + 1.0F : 1.0F;
        }
    }
}

PlayAgain GameFlow::askPlayAgain()
{
    GameState& s = state_;
    services_.setTextCursor(scaledRow(board::kScoreRow, s.rowScale), kPromptColumn);
    if (layoutForProfile(s.profileCode) == BoardLayout::sixteenColor) {
        services_.setTextColor(kPromptColor);
    }
    services_.printText(screen_words::kPlayAgain, LineEnd::none);
    narrator_.playAgainAsked();
    s.answerKey = services_.waitKey();
    for (char& c : s.answerKey) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Anything but Y ends the program, an arrow's zero included (kept on purpose:
    // docs/fidelity.md). A replay leaves the display mode alone; the next game's trial sets it.
    if (s.answerKey == "Y") {
        resetProgramState();
        return PlayAgain::yes;
    }
    services_.clearScreen();
    return PlayAgain::no;
}

void GameFlow::resetProgramState()
{
    state_ = GameState{};
    dataLine_.rewind();
    modeTrapArmed_ = false;
    services_.resetProgramState();
}

} // namespace pwisp
