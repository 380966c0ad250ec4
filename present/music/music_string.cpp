// The music-string reader: commands MB, MN, T n, O n, L n and the notes A..G, read left to right
// with blanks ignored, turned into sounding and gap entries of whole player ticks.
#include "music_string.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace pwisp {

namespace {

// The equal-tempered top octave (octave 6), A = 7040 Hz, each to the nearest whole hertz.
constexpr std::array<std::uint32_t, 12> kTopOctave_hz{4186, 4435, 4699, 4978, 5274, 5588,
                                                      5920, 6272, 6645, 7040, 7459, 7902};
constexpr int kTopOctave = 6;
// Semitones of the letters A..G.
constexpr std::array<int, 7> kLetterSemitone{9, 11, 0, 2, 4, 5, 7};
// 96000 div (tempo * n) units make a note of length n: one unit is nominally 1/400 s.
constexpr std::uint32_t kUnitsPerWholeNoteMinute = 96000;
// Digits beyond this are still read but the value no longer grows: every range ends far below
// it, so a long run of digits is out of range instead of wrapping around into range.
constexpr std::uint32_t kNumberCeiling = 100000;

[[noreturn]] void illegalFunctionCall()
{
    throw MusicStringError();
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::uint16_t unitsToTicks(std::uint32_t units)
{
    // The player ticks at about 582.6 Hz, so one unit is 1.5 ticks.
    const std::uint32_t ticks = units + units / 2;
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(ticks, std::numeric_limits<std::uint16_t>::max()));
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The next character that is not a blank, without taking it; 0 at the end.
    char peek()
    {
        while (pos_ < text_.size() && isBlank(text_[pos_])) {
            ++pos_;
        }
        return pos_ < text_.size() ? upper(text_[pos_]) : '\0';
    }
    char take()
    {
        const char c = peek();
        if (pos_ < text_.size()) {
            ++pos_;
        }
        return c;
    }
    bool atEnd() { return peek() == '\0' && pos_ >= text_.size(); }

    // The required number of a command, checked against its range; a ";" right after it is
    // part of it.
    std::uint32_t number(std::uint32_t lowest, std::uint32_t highest)
    {
        if (!isDigit(peek())) {
            illegalFunctionCall();
        }
        std::uint32_t value = 0;
        while (isDigit(peek())) {
            value = std::min(value * 10 + static_cast<std::uint32_t>(take() - '0'), kNumberCeiling);
        }
        if (peek() == ';') {
            take();
        }
        if (value < lowest || value > highest) {
            illegalFunctionCall();
        }
        return value;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

void appendNote(int semitone, const MusicState& state, const std::function<void(const MusicEntry&)>& append)
{
    const std::uint32_t units = kUnitsPerWholeNoteMinute / (std::uint32_t{state.tempo} * state.defaultLength);
    // Normal articulation: seven eighths sound, the last eighth is a gap (none when it is 0).
    const std::uint32_t soundingUnits = std::max<std::uint32_t>(units * 7 / 8, 1);
    const std::uint32_t gapUnits = units / 8;
    append(MusicEntry{MusicEntryKind::sound, unitsToTicks(soundingUnits), notePitch_hz(semitone, state.octave)});
    if (gapUnits > 0) {
        append(MusicEntry{MusicEntryKind::gap, unitsToTicks(gapUnits), 0});
    }
}

} // namespace

std::uint16_t notePitch_hz(int semitone, int octave)
{
    const std::uint32_t top_hz = kTopOctave_hz.at(static_cast<std::size_t>(semitone));
    const int shift = kTopOctave - octave;
    if (shift <= 0) {
        return static_cast<std::uint16_t>(top_hz);
    }
    // A half goes up: the integer part plus the first bit the division drops.
    return static_cast<std::uint16_t>((top_hz >> shift) + ((top_hz >> (shift - 1)) & 1U));
}

void readMusicString(std::string_view text, MusicState& state, const std::function<void(const MusicEntry&)>& append)
{
    Reader reader(text);
    while (!reader.atEnd()) {
        const char command = reader.take();
        switch (command) {
        case 'M': {
            const char mode = reader.take();
            if (mode == 'B') {
                state.background = true;
            } else if (mode == 'N') {
                state.articulation = Articulation::normal;
            } else {
                illegalFunctionCall();
            }
            break;
        }
        case 'T':
            state.tempo = static_cast<std::uint8_t>(reader.number(32, 255));
            break;
        case 'O':
            state.octave = static_cast<std::uint8_t>(reader.number(0, 6));
            break;
        case 'L':
            state.defaultLength = static_cast<std::uint8_t>(reader.number(1, 64));
            break;
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G':
            appendNote(kLetterSemitone[static_cast<std::size_t>(command - 'A')], state, append);
            break;
        default:
            illegalFunctionCall();
        }
    }
}

} // namespace pwisp
