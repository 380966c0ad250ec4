// Handing in a column: refuse it when a row is empty, else clue markers for exact and
// colour-only matches in random slots, the score charge, and the move to the next column.
#include "board_layout.h"
#include "game_flow.h"
#include "random_choice.h"
#include "screen_words.h"

#include <string>

namespace pwisp {

namespace {
constexpr float kColumnCharge = -100.0F;
constexpr float kExactMatchCredit = 25.0F;
constexpr float kColorOnlyCredit = 10.0F;
constexpr float kExactClueColor = 0.0F;
constexpr float kColorOnlyClueColor = 15.0F;
// "Score = " and the widest score, " 1000 ".
constexpr std::size_t kScoreLineWidth = 14;
} // namespace

void GameFlow::evaluateColumn()
{
    GameState& s = state_;
    s.gameWon = kFalse;
    s.exactCount = 0.0F;
    s.columnComplete = kTrue;
    for (s.loopIndex = 1.0F; s.loopIndex <= 4.0F; s.loopIndex += 1.0F) {
        if (s.guessColumn[s.loopIndex] == kEmptyRow) {
            s.columnComplete = kFalse;
        }
        s.guessMatched[s.loopIndex] = kFalse;
        s.secretMatched[s.loopIndex] = kFalse;
    }
    if (!isTrue(s.columnComplete)) {
        // Said before the beep, which may first wait for a tune to end.
        narrator_.columnRefused();
        services_.beep();
        return;
    }

    s.columnScore = kColumnCharge;
    s.clueSlotsLeft = 4.0F;
    for (s.loopIndex = 1.0F; s.loopIndex <= 4.0F; s.loopIndex += 1.0F) {
        if (s.guessColumn[s.loopIndex] == s.secretPattern[s.loopIndex]) {
            s.guessMatched[s.loopIndex] = kTrue;
            s.secretMatched[s.loopIndex] = kTrue;
            const float slot = takeClueSlot();
            board_.drawClueMarker(s.currentColumn, slot, kExactClueColor);
            s.exactCount += 1.0F;
            s.columnScore += kExactMatchCredit;
        }
    }
    if (s.exactCount == 4.0F) {
        s.gameWon = kTrue;
    }

    // Each guess row earns at most one clue and each pattern row serves at most one; the lowest
    // free pattern row wins.
    for (s.loopIndex = 1.0F; s.loopIndex <= 4.0F; s.loopIndex += 1.0F) {
        if (isTrue(s.guessMatched[s.loopIndex])) {
            continue;
        }
        for (s.innerIndex = 1.0F; s.innerIndex <= 4.0F; s.innerIndex += 1.0F) {
            if (isTrue(s.secretMatched[s.innerIndex])) {
                continue;
            }
            if (s.secretPattern[s.innerIndex] == s.guessColumn[s.loopIndex]) {
                s.secretMatched[s.innerIndex] = kTrue;
                const float slot = takeClueSlot();
                s.columnScore += kColorOnlyCredit;
                board_.drawClueMarker(s.currentColumn, slot, kColorOnlyClueColor);
                break;
            }
        }
    }

    // markerRow is left as it is: the next column's marker starts where this one stood (kept on
    // purpose: docs/fidelity.md).
    board_.eraseMarker(s.currentColumn, s.markerRow);
    s.currentColumn += 1.0F;
    s.score += s.columnScore;
    showScore();
    narrator_.columnHandedIn();
    for (s.loopIndex = 1.0F; s.loopIndex <= 4.0F; s.loopIndex += 1.0F) {
        s.guessColumn[s.loopIndex] = kEmptyRow;
        s.clueSlots[s.loopIndex] = s.loopIndex;
    }
}

float GameFlow::takeClueSlot()
{
    GameState& s = state_;
    const float n = s.clueSlotsLeft;
    const float k = randomChoice(services_.nextRandom(), n);
    const float slot = s.clueSlots[k];
    // The last free entry fills the gap.
    s.clueSlots[k] = s.clueSlots[n];
    s.clueSlotsLeft = n - 1.0F;
    return slot;
}

void GameFlow::showScore()
{
    const GameState& s = state_;
    const BoardLayout boardLayout = layoutForProfile(s.profileCode);
    if (boardLayout == BoardLayout::none) {
        return;
    }
    const float row = scaledRow(board::kScoreRow, s.rowScale);
    const float column =
        boardLayout == BoardLayout::sixteenColor ? board::kTextColumns16.score : board::kTextColumns4.score;
    // Blank the whole line first, so no digit of a longer earlier score stays (100, then 0).
    services_.setTextCursor(row, column);
    services_.printText(std::string(kScoreLineWidth, ' '), LineEnd::none);
    services_.setTextCursor(row, column);
    services_.printText(screen_words::kScore, LineEnd::none);
    services_.printNumber(s.score);
}

} // namespace pwisp
