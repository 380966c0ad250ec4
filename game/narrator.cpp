// The game's account in words. Every sentence names only what the screen shows at that moment:
// the hidden pattern is said when "?" or the end of a game has drawn it, never before.
#include "narrator.h"

#include "board_layout.h"
#include "spoken_text.h"

#include <string>

namespace pwisp {

namespace {

constexpr std::string_view kTitle = "PIGMENTO WISP";
constexpr std::string_view kPrompt = "Play Again (Y)?";
constexpr std::string_view kKeyHelpWords = "Up Down Move Marker, 1-6 Color, CR Accept Column, Q Quit";
constexpr std::string_view kKeyHelpHidden = "Key help hidden";

// The colours of the 16-colour palette that the board's pegs and clue markers use.
std::string_view sixteenColorName(float code)
{
    if (code == 7.0F) {
        return "grey";
    }
    if (code == 1.0F) {
        return "blue";
    }
    if (code == 2.0F) {
        return "green";
    }
    if (code == 4.0F) {
        return "red";
    }
    if (code == 0.0F) {
        return "black";
    }
    if (code == 14.0F) {
        return "yellow";
    }
    if (code == 15.0F) {
        return "white";
    }
    return "";
}

// Palette 1 of the 4-colour layout on its black background.
std::string_view fourColorName(float code)
{
    if (code == 1.0F) {
        return "cyan";
    }
    if (code == 2.0F) {
        return "magenta";
    }
    if (code == 3.0F) {
        return "white";
    }
    return "";
}

std::string whole(float value)
{
    return std::to_string(static_cast<long>(value));
}

std::string scoreWords(float score)
{
    return "Score = " + whole(score);
}

std::array<float, 4> pegsOf(const RealArray<4>& rows)
{
    std::array<float, 4> pegs{};
    for (std::size_t row = 0; row < pegs.size(); ++row) {
        pegs[row] = rows[static_cast<float>(row + 1)];
    }
    return pegs;
}

} // namespace

std::string clueWords(int exact, int colorOnly)
{
    if (exact == 0 && colorOnly == 0) {
        return "no pegs right";
    }
    std::string words;
    if (exact > 0) {
        words = std::to_string(exact) + " in colour and place";
    }
    if (colorOnly > 0) {
        words += (words.empty() ? "" : ", ") + std::to_string(colorOnly) + " in colour only";
    }
    return words;
}

std::string Narrator::pegWords(float colorCode) const
{
    for (std::size_t key = 0; key < kPegColors.size(); ++key) {
        const PegColor& peg = kPegColors[key];
        if (peg.code != colorCode) {
            continue;
        }
        const std::string digit = std::to_string(key + 1);
        if (layoutForProfile(state_.profileCode) == BoardLayout::fourColor) {
            return digit + " " + std::string(fourColorName(peg.look.discColor)) + (peg.look.ringed ? " ring" : "");
        }
        return digit + " " + std::string(sixteenColorName(colorCode));
    }
    return "empty";
}

std::string Narrator::holeWords(float row) const
{
    return "row " + whole(row) + ": " + pegWords(state_.guessColumn[row]);
}

std::string Narrator::rowsWords(const std::array<float, 4>& pegs) const
{
    std::string words = "rows 1 to 4:";
    for (std::size_t row = 0; row < pegs.size(); ++row) {
        words += (row == 0 ? " " : ", ") + pegWords(pegs[row]);
    }
    return words;
}

void Narrator::say(const std::string& words, Urgency urgency)
{
    const std::string board = readOut();
    services_.narrate({words, urgency, board});
}

void Narrator::boardDrawn()
{
    columns_.clear();
    columnSaid_ = 0.0F;
    answerShown_ = false;
    endMessage_.clear();
    askingPlayAgain_ = false;
    const bool four = layoutForProfile(state_.profileCode) == BoardLayout::fourColor;
    std::string words = std::string(kTitle) + ". Color Key:";
    for (std::size_t key = 0; key < kPegColors.size(); ++key) {
        words += (key == 0 ? " " : ", ") + pegWords(kPegColors[key].code);
    }
    // The clue key's two samples, in the colours drawClueMarker gives the two kinds.
    const std::string exactColor{four ? fourColorName(2.0F) : sixteenColorName(0.0F)};
    const std::string colorOnlyColor{four ? fourColorName(3.0F) : sixteenColorName(15.0F)};
    words +=
        ". Clue Key: " + exactColor + ", Color & Place; " + colorOnlyColor + ", Color. " + scoreWords(state_.score);
    say(words);
}

void Narrator::columnBegins()
{
    if (state_.currentColumn == columnSaid_) {
        return; // a refused column: the marker is drawn again where it stood
    }
    columnSaid_ = state_.currentColumn;
    say("Column " + whole(state_.currentColumn) + ", " + holeWords(state_.markerRow));
}

void Narrator::markerMoved()
{
    say("R" + holeWords(state_.markerRow).substr(1));
}

void Narrator::pegColored(float row)
{
    say("R" + holeWords(row).substr(1));
}

void Narrator::keyHelpToggled()
{
    say(std::string(isTrue(state_.keyHelpShown) ? kKeyHelpWords : kKeyHelpHidden));
}

void Narrator::answerShown()
{
    answerShown_ = true;
    say("Answer, " + rowsWords(pegsOf(state_.secretPattern)));
}

void Narrator::columnRefused()
{
    std::vector<std::string> empty;
    for (float row = 1.0F; row <= 4.0F; row += 1.0F) {
        if (state_.guessColumn[row] == kEmptyRow) {
            empty.push_back(whole(row));
        }
    }
    std::string rows;
    for (std::size_t i = 0; i < empty.size(); ++i) {
        rows += (i == 0 ? "" : i + 1 == empty.size() ? " and " : ", ") + empty[i];
    }
    const std::string which = empty.size() == 1 ? "row " + rows + " is empty" : "rows " + rows + " are empty";
    say("Column " + whole(state_.currentColumn) + " refused: " + which, Urgency::assertive);
}

void Narrator::columnHandedIn()
{
    HandedInColumn column;
    column.pegs = pegsOf(state_.guessColumn);
    // Four slots minus those left free are the markers drawn; the exact ones were counted.
    const auto markers = static_cast<int>(4.0F - state_.clueSlotsLeft);
    column.exact = static_cast<int>(state_.exactCount);
    column.colorOnly = markers - column.exact;
    columns_.push_back(column);
    const std::string number = std::to_string(columns_.size());
    say("Column " + number + ": " + clueWords(column.exact, column.colorOnly) + ". " + scoreWords(state_.score));
}

void Narrator::messageShown(std::string_view message)
{
    endMessage_ = spokenLine(message);
    say(endMessage_, Urgency::assertive);
}

void Narrator::playAgainAsked()
{
    askingPlayAgain_ = true;
    say(std::string(kPrompt));
}

std::string Narrator::readOut() const
{
    std::string words;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const HandedInColumn& column = columns_[i];
        words += "Column " + std::to_string(i + 1) + ", " + rowsWords(column.pegs) + "; " +
                 clueWords(column.exact, column.colorOnly) + ". ";
    }
    const bool playing = endMessage_.empty() && !askingPlayAgain_ && state_.currentColumn >= 1.0F &&
                         state_.currentColumn <= static_cast<float>(board::kColumns);
    if (playing) {
        words += "Column " + whole(state_.currentColumn) + ", being filled, " + rowsWords(pegsOf(state_.guessColumn)) +
                 "; marker on row " + whole(state_.markerRow) + ". ";
    }
    words += scoreWords(state_.score) + ".";
    if (answerShown_) {
        words += " Answer, " + rowsWords(pegsOf(state_.secretPattern)) + ".";
    }
    if (!endMessage_.empty()) {
        words += " " + endMessage_;
    }
    if (askingPlayAgain_) {
        words += " " + std::string(kPrompt);
    }
    return words;
}

} // namespace pwisp
