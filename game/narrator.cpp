// The game's account in words. Every sentence names only what the screen shows at that moment:
// the hidden pattern is said when "?" or the end of a game has drawn it, never before.
//
// A held key can bring thousands of moves a second, so the sentences are written into two buffers
// that keep their room from one sentence to the next rather than into new strings each time.
#include "narrator.h"

#include "board_layout.h"
#include "screen_words.h"
#include "spoken_text.h"

#include <array>
#include <charconv>

namespace pwisp {

namespace {

constexpr std::string_view kKeyHelpWords = "Up Down Move Marker, 1-6 Color, CR Accept Column, Q Quit";
constexpr std::string_view kKeyHelpHidden = "Key help hidden";
constexpr auto kLastColumn = static_cast<float>(board::kColumns);

// 24 characters hold the sign and digits of even a 64-bit long (20 at most), so the conversion
// cannot run out of room and its error code needs no check.
void appendWhole(std::string& out, long value)
{
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

// The cast drops any fraction, so the value should be a whole number: 1000.0F gives "1000". With
// both overloads in reach, an int or size_t argument would be ambiguous, which is why such callers
// cast to long first.
void appendWhole(std::string& out, float value)
{
    appendWhole(out, static_cast<long>(value));
}

void appendScore(std::string& out, float score)
{
    out += screen_words::kScore;
    appendWhole(out, score);
}

// A kind with a count of 0 is left out, and the comma appears when both kinds are there: 2 and 1
// give "2 in colour and place, 1 in colour only", 0 and 3 give "3 in colour only".
void appendClues(std::string& out, int exact, int colorOnly)
{
    if (exact == 0 && colorOnly == 0) {
        out += "no pegs right";
        return;
    }
    if (exact > 0) {
        appendWhole(out, static_cast<long>(exact));
        out += " in colour and place";
    }
    if (colorOnly > 0) {
        if (exact > 0) {
            out += ", ";
        }
        appendWhole(out, static_cast<long>(colorOnly));
        out += " in colour only";
    }
}

std::array<float, 4> pegsOf(const RealArray<4>& rows)
{
    std::array<float, 4> pegs{};
    for (std::size_t row = 0; row < pegs.size(); ++row) {
        // The game's arrays count from 1 and take a real as index, so peg 0 here is row 1.0F
        // there.
        pegs[row] = rows[static_cast<float>(row + 1)];
    }
    return pegs;
}

} // namespace

std::string clueWords(int exact, int colorOnly)
{
    std::string words;
    appendClues(words, exact, colorOnly);
    return words;
}

std::string Narrator::pegWords(float colorCode) const
{
    std::string words;
    appendPeg(words, colorCode);
    return words;
}

// Finds the peg by its colour code; its place in kPegColors plus one is the key digit. The
// comparison is exact, so the code must be the table's own value, not a computed near match.
void Narrator::appendPeg(std::string& out, float colorCode) const
{
    for (std::size_t key = 0; key < kPegColors.size(); ++key) {
        const PegColor& peg = kPegColors[key];
        if (peg.color.code != colorCode) {
            continue;
        }
        appendWhole(out, static_cast<long>(key + 1));
        out += ' ';
        if (layoutForProfile(state_.profileCode) == BoardLayout::fourColor) {
            out += peg.look.disc.name;
            if (peg.look.ringed) {
                out += " ring";
            }
        } else {
            out += peg.color.name;
        }
        return;
    }
    // Reached when no entry has this code, as for a row still holding kEmptyRow.
    out += "empty";
}

// "Column 3", and "Column 10, the last": the board has no column after it.
void Narrator::appendColumn(std::string& out, float column) const
{
    out += "Column ";
    appendWhole(out, column);
    if (column == kLastColumn) {
        out += ", the last";
    }
}

void Narrator::appendHole(std::string& out, float row) const
{
    appendWhole(out, row);
    out += ": ";
    appendPeg(out, state_.guessColumn[row]);
}

void Narrator::appendRows(std::string& out, const std::array<float, 4>& pegs) const
{
    out += "rows 1 to 4:";
    for (std::size_t row = 0; row < pegs.size(); ++row) {
        out += row == 0 ? " " : ", ";
        appendPeg(out, pegs[row]);
    }
}

// The caller fills said_ and updates game_ first, because the read-out is built here from both
// records as they stand at this moment. clear() keeps the buffer's room for the next sentence.
void Narrator::say(Urgency urgency, std::span<const std::string> colorKey)
{
    board_.clear();
    appendReadOut(board_);
    services_.narrate({said_, urgency, board_, colorKey});
}

// Runs after the set-up has stored the profile, the score and the first column, all of which the
// sentence or its read-out uses. The old account is dropped even when no layout is in force.
void Narrator::boardDrawn()
{
    // Nothing of the last game's account is left: its columns, its answer, its end.
    game_ = GameAccount{};
    const BoardLayout layout = layoutForProfile(state_.profileCode);
    if (layout == BoardLayout::none) {
        return; // no display mode took the board: nothing was drawn
    }
    const ClueColors& clues = layout == BoardLayout::fourColor ? kClueColors4 : kClueColors16;
    said_ = screen_words::kTitle;
    said_ += ". ";
    appendWhole(said_, static_cast<long>(board::kColumns));
    said_ += " columns of ";
    appendWhole(said_, static_cast<long>(board::kRows));
    said_ += " rows. Color Key:";
    for (std::size_t key = 0; key < kPegColors.size(); ++key) {
        said_ += key == 0 ? " " : ", ";
        // Each colour's words are kept in a member as well as in the sentence, so that say() can
        // pass them on as a separate list.
        keyWords_.at(key) = pegWords(kPegColors[key].color.code);
        said_ += keyWords_.at(key);
    }
    // The clue key's two samples, in the colours the clue markers of each kind are drawn in.
    said_ += ". Clue Key: ";
    said_ += clues.exact.name;
    said_ += ", ";
    said_ += screen_words::kColorAndPlace;
    said_ += "; ";
    said_ += clues.colorOnly.name;
    said_ += ", ";
    said_ += screen_words::kColorOnly;
    said_ += ". ";
    appendScore(said_, state_.score);
    say(Urgency::polite, keyWords_);
}

void Narrator::columnBegins()
{
    // evaluateColumn() raises currentColumn only for a column it accepts, so an unchanged number
    // means the same column goes on. A new account starts with columnSaid at 0, which lets column
    // 1 be announced again in the next game.
    if (state_.currentColumn == game_.columnSaid) {
        return; // a refused column: the marker is drawn again where it stood
    }
    game_.columnSaid = state_.currentColumn;
    said_.clear();
    appendColumn(said_, state_.currentColumn);
    said_ += ", row ";
    appendHole(said_, state_.markerRow);
    say(Urgency::polite);
}

void Narrator::markerMoved()
{
    pegColored(state_.markerRow);
}

void Narrator::pegColored(float row)
{
    said_ = "Row ";
    appendHole(said_, row);
    say(Urgency::polite);
}

void Narrator::keyHelpToggled()
{
    said_ = isTrue(state_.keyHelpShown) ? kKeyHelpWords : kKeyHelpHidden;
    say(Urgency::polite);
}

void Narrator::answerShown()
{
    // Set before say(), so the read-out that goes with this sentence already holds the answer.
    game_.answerShown = true;
    said_ = "Answer, ";
    appendRows(said_, pegsOf(state_.secretPattern));
    say(Urgency::polite);
}

// Expects at least one empty row, which evaluateColumn() has found before it calls; the wording
// has no form for none.
void Narrator::columnRefused()
{
    std::array<float, 4> empty{};
    std::size_t count = 0;
    for (float row = 1.0F; row <= 4.0F; row += 1.0F) {
        if (state_.guessColumn[row] == kEmptyRow) {
            empty[count++] = row;
        }
    }
    said_ = "Column ";
    appendWhole(said_, state_.currentColumn);
    said_ += count == 1 ? " refused: row " : " refused: rows ";
    for (std::size_t i = 0; i < count; ++i) {
        // Nothing before the first row, " and " before the last, a comma between: rows 1, 3 and 4
        // empty give "rows 1, 3 and 4 are empty", and two rows give "rows 2 and 4 are empty".
        said_ += i == 0 ? "" : i + 1 == count ? " and " : ", ";
        appendWhole(said_, empty[i]);
    }
    said_ += count == 1 ? " is empty" : " are empty";
    say(Urgency::assertive);
}

void Narrator::columnHandedIn()
{
    HandedInColumn column;
    column.pegs = pegsOf(state_.guessColumn);
    // Four slots minus those left free are the markers drawn; the exact ones were counted.
    const auto markers = static_cast<int>(4.0F - state_.clueSlotsLeft);
    // With two exact and one colour-only clue, clueSlotsLeft is 1: 4 - 1 = 3 markers, less 2
    // exact, leaves 1 colour-only.
    column.exact = static_cast<int>(state_.exactCount);
    column.colorOnly = markers - column.exact;
    game_.columns.push_back(column);
    said_ = "Column ";
    // The number comes from the record's length, since evaluateColumn() has already moved
    // currentColumn on to the next column.
    appendWhole(said_, static_cast<long>(game_.columns.size()));
    said_ += ": ";
    appendClues(said_, column.exact, column.colorOnly);
    said_ += ". ";
    appendScore(said_, state_.score);
    say(Urgency::polite);
}

void Narrator::messageShown(std::string_view message)
{
    // The message is stored, not just said: later read-outs repeat it, and a non-empty one also
    // marks the game as over.
    game_.endMessage = spokenLine(message);
    said_ = game_.endMessage;
    say(Urgency::assertive);
}

void Narrator::playAgainAsked()
{
    game_.askingPlayAgain = true;
    said_ = screen_words::kPlayAgain;
    say(Urgency::polite);
}

std::string Narrator::readOut() const
{
    std::string words;
    appendReadOut(words);
    return words;
}

// Appends to out without clearing it, so the caller supplies an empty string. Handed-in columns
// come first, then the one in progress, the score, and whatever the end of the game has added.
void Narrator::appendReadOut(std::string& out) const
{
    for (std::size_t i = 0; i < game_.columns.size(); ++i) {
        const HandedInColumn& column = game_.columns[i];
        out += "Column ";
        appendWhole(out, static_cast<long>(i + 1));
        out += ", ";
        appendRows(out, column.pegs);
        out += "; ";
        appendClues(out, column.exact, column.colorOnly);
        out += ". ";
    }
    // currentColumn is 0 before the first set-up and one past kLastColumn once the last column is
    // handed in; neither is a column on the board.
    const bool playing = game_.endMessage.empty() && !game_.askingPlayAgain && state_.currentColumn >= 1.0F &&
                         state_.currentColumn <= kLastColumn;
    if (playing) {
        appendColumn(out, state_.currentColumn);
        out += ", being filled, ";
        appendRows(out, pegsOf(state_.guessColumn));
        out += "; marker on row ";
        appendWhole(out, state_.markerRow);
        out += ". ";
    }
    appendScore(out, state_.score);
    out += '.';
    // The pattern sits in the game state from the set-up on, so this flag is what keeps it out of
    // the read-out until it has been shown.
    if (game_.answerShown) {
        out += " Answer, ";
        appendRows(out, pegsOf(state_.secretPattern));
        out += '.';
    }
    if (!game_.endMessage.empty()) {
        out += ' ';
        out += game_.endMessage;
    }
    if (game_.askingPlayAgain) {
        out += ' ';
        out += screen_words::kPlayAgain;
    }
}

} // namespace pwisp
