// The column loop of one game and the keys inside it: arrows move the marker, digits colour the
// peg under it, F1 toggles the key help, "?" shows the pattern, Q gives up, Enter hands it in.
#include "board_layout.h"
#include "game_flow.h"
#include "key_codes.h"

#include <array>
#include <cctype>
#include <string>

namespace pwisp {

namespace {

char upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The digit keys' own table of colour codes (the same values as the data line, kept apart).
constexpr std::array<float, 6> kDigitColors{7.0F, 1.0F, 2.0F, 4.0F, 0.0F, 14.0F};

constexpr std::string_view kKeyHelpText = " Move Marker        1-6 Color        CR Accept Column        Q Quit";
constexpr std::size_t kKeyHelpBlanks = 69;

} // namespace

PlayAgain GameFlow::playColumns()
{
    GameState& s = state_;
    for (;;) {
        board_.drawMarker(s.currentColumn, s.markerRow);
        narrator_.columnBegins();
        if (readColumnKeys() == ColumnKeysEnd::quit) {
            // Given up: no reveal, no tune, no message (kept on purpose: docs/fidelity.md).
            return askPlayAgain();
        }
        evaluateColumn();
        if (s.currentColumn == 11.0F || isTrue(s.gameWon)) {
            return finishGame();
        }
    }
}

ColumnKeysEnd GameFlow::readColumnKeys()
{
    GameState& s = state_;
    do {
        s.lastKey = services_.pollKey();
        s.lastKeyLength = static_cast<float>(s.lastKey.size());
        if (s.lastKeyLength == 2.0F) {
            moveMarker(s.lastKey, s.currentColumn, s.markerRow);
            // The 4-colour profile has no room for the help line, so F1 does nothing there (kept on
            // purpose: docs/fidelity.md).
            if (static_cast<unsigned char>(s.lastKey.back()) == scan::f1 && s.profileCode > display_mode::k320x200) {
                toggleKeyHelp();
            }
        } else if (s.lastKeyLength == 1.0F) {
            placeColor(s.currentColumn, s.markerRow, s.lastKey);
            const char key = upper(s.lastKey[0]);
            // The pattern stays shown for the rest of the game and costs nothing (kept on purpose:
            // docs/fidelity.md).
            if (key == '?') {
                board_.revealAnswer();
                narrator_.answerShown();
            }
            if (key == 'Q') {
                return ColumnKeysEnd::quit;
            }
        }
    } while (s.lastKey != std::string(1, static_cast<char>(chars::enter)));
    return ColumnKeysEnd::accepted;
}

void GameFlow::moveMarker(std::string& key, float column, float& row)
{
    // Only the scan code is kept, so an extended key leaves one character in lastKey.
    key = key.substr(key.size() - 1);
    const auto scanCode = static_cast<unsigned char>(key[0]);
    if (scanCode == scan::up) {
        board_.eraseMarker(column, row);
        row = row + 1.0F == 5.0F ? 1.0F : row + 1.0F;
        board_.drawMarker(column, row);
        narrator_.markerMoved();
    } else if (scanCode == scan::down) {
        board_.eraseMarker(column, row);
        row = row - 1.0F == 0.0F ? 4.0F : row - 1.0F;
        board_.drawMarker(column, row);
        narrator_.markerMoved();
    }
}

void GameFlow::placeColor(float column, float row, const std::string& key)
{
    if (key.size() != 1 || key[0] < '1' || key[0] > '6') {
        return;
    }
    const float color = kDigitColors[static_cast<std::size_t>(key[0] - '1')];
    board_.drawPeg(column, row, color);
    state_.guessColumn[row] = color;
    narrator_.pegColored(row);
}

void GameFlow::toggleKeyHelp()
{
    GameState& s = state_;
    services_.setTextCursor(scaledRow(board::kKeyHelpRow, s.rowScale), 1.0F);
    if (!isTrue(s.keyHelpShown)) {
        services_.printText(std::string(1, '\x12'), LineEnd::none); // code 18: the up-and-down arrow
        services_.printText(kKeyHelpText, LineEnd::none);
        s.keyHelpShown = kTrue;
    } else {
        services_.printText(std::string(kKeyHelpBlanks, ' '), LineEnd::none);
        s.keyHelpShown = kFalse;
    }
    narrator_.keyHelpToggled();
}

} // namespace pwisp
