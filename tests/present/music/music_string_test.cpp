// The music-string reader: pitches, durations, the notation's blanks and cases, and its errors
// with what came before them kept.
#include "case_name.h"
#include "music_string.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pwisp {
namespace {

constexpr MusicEntry sound(std::uint16_t ticks, std::uint16_t hz)
{
    return MusicEntry{MusicEntryKind::sound, ticks, hz};
}
constexpr MusicEntry gap(std::uint16_t ticks)
{
    return MusicEntry{MusicEntryKind::gap, ticks, 0};
}

std::vector<MusicEntry> read(std::string_view text, MusicState& state)
{
    std::vector<MusicEntry> entries;
    readMusicString(text, state, [&](const MusicEntry& e) { entries.push_back(e); });
    return entries;
}

TEST(NotePitch, NaturalNotesOfTheTunesOctaves)
{
    // C D E F G A B in octaves 2, 3 and 4.
    constexpr std::array<int, 7> semitones{0, 2, 4, 5, 7, 9, 11};
    constexpr std::array<std::array<int, 7>, 3> expected_hz{{
        {262, 294, 330, 349, 392, 440, 494},
        {523, 587, 659, 699, 784, 880, 988},
        {1047, 1175, 1319, 1397, 1568, 1760, 1976},
    }};
    for (int octave = 2; octave <= 4; ++octave) {
        for (std::size_t i = 0; i < semitones.size(); ++i) {
            EXPECT_EQ(notePitch_hz(semitones[i], octave), expected_hz[static_cast<std::size_t>(octave - 2)][i])
                << "octave " << octave << " semitone " << semitones[i];
        }
    }
}

TEST(NotePitch, HalfGoesUpAndTheOuterOctaves)
{
    EXPECT_EQ(notePitch_hz(5, 3), 699);  // 5588 / 8 = 698.5
    EXPECT_EQ(notePitch_hz(9, 6), 7040); // the table itself
    EXPECT_EQ(notePitch_hz(11, 6), 7902);
    EXPECT_EQ(notePitch_hz(0, 0), 65); // 4186 / 64 = 65.4
    EXPECT_EQ(notePitch_hz(1, 0), 69); // 4435 / 64 = 69.3
    EXPECT_EQ(notePitch_hz(9, 0), 110);
}

struct ReadCase {
    const char* text;
    std::vector<MusicEntry> entries;
    MusicState after;
};

class ReadMusicString : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadMusicString, GivesTheEntriesAndSettings)
{
    MusicState state;
    EXPECT_EQ(read(GetParam().text, state), GetParam().entries);
    EXPECT_EQ(state, GetParam().after);
}

// Defaults: tempo 120, length 4, octave 4, foreground.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadMusicString,
    testing::Values(
        // An eighth at tempo 150: d = 80, 70 units sound (105 ticks), 10 are a gap (15 ticks).
        ReadCase{"MB MN T150 o2 L8 A", {sound(105, 440), gap(15)}, MusicState{150, 8, 2, Articulation::normal, true}},
        // Blanks and tabs everywhere, even between digits; case does not matter.
        ReadCase{
            "m b\tmn t1 5 0 O 2 l\t8 a", {sound(105, 440), gap(15)}, MusicState{150, 8, 2, Articulation::normal, true}},
        ReadCase{"T150;O3;L4;F", {sound(210, 699), gap(30)}, MusicState{150, 4, 3, Articulation::normal, false}},
        // The tune's whole note, and a note with the default settings: d = 96000 / 480 = 200.
        ReadCase{"T150 L1 C", {sound(840, 1047), gap(120)}, MusicState{150, 1, 4, Articulation::normal, false}},
        ReadCase{"E", {sound(262, 1319), gap(37)}, MusicState{}},
        // The shortest note: d = 5, 4 units sound (6 ticks), and the gap of 0 is left out.
        ReadCase{"T255 L64 B", {sound(6, 1976)}, MusicState{255, 64, 4, Articulation::normal, false}},
        // The longest: d = 3000, 2625 units (3937 ticks) and 375 (562 ticks).
        ReadCase{"T32 L1 O0 A", {sound(3937, 110), gap(562)}, MusicState{32, 1, 0, Articulation::normal, false}},
        // Leading zeros are part of the number.
        ReadCase{"T0000000000000000000000150", {}, MusicState{150, 4, 4, Articulation::normal, false}},
        ReadCase{"   \t ", {}, MusicState{}},
        ReadCase{"O6 C D", {sound(262, 4186), gap(37), sound(262, 4699), gap(37)}, MusicState{120, 4, 6}}),
    [](const auto& testCase) { return testCaseName(testCase.param.text, testCase.index); });

struct FaultCase {
    const char* text;
    std::size_t entriesBefore;
    MusicState after;
};

class FaultyMusicString : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultyMusicString, IsRefusedWithWhatCameBeforeKept)
{
    MusicState state;
    std::vector<MusicEntry> entries;
    try {
        readMusicString(GetParam().text, state, [&](const MusicEntry& e) { entries.push_back(e); });
        FAIL() << "no error for \"" << GetParam().text << '"';
    } catch (const MusicStringError&) {
    }
    EXPECT_EQ(entries.size(), GetParam().entriesBefore);
    EXPECT_EQ(state, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultyMusicString,
                         testing::Values(
                             // Numbers out of range; the settings before them stay changed.
                             FaultCase{"T20", 0, MusicState{}}, FaultCase{"T256", 0, MusicState{}},
                             FaultCase{"MB O7", 0, MusicState{120, 4, 4, Articulation::normal, true}},
                             FaultCase{"T150 L0", 0, MusicState{150, 4, 4}}, FaultCase{"L65", 0, MusicState{}},
                             FaultCase{"O300", 0, MusicState{}},
                             // 2^32 + 150 must not wrap around to a tempo of 150.
                             FaultCase{"T4294967446", 0, MusicState{}},
                             FaultCase{"T99999999999999999999999999999999999999", 0, MusicState{}},
                             // Missing numbers.
                             FaultCase{"T", 0, MusicState{}}, FaultCase{"L8 A O", 2, MusicState{120, 8, 4}},
                             FaultCase{"OC", 0, MusicState{}}, FaultCase{"T;150", 0, MusicState{}},
                             // Other characters in command position, after notes already queued.
                             FaultCase{"T150 L8 A B X C", 4, MusicState{150, 8, 4}}, FaultCase{"C4", 2, MusicState{}},
                             FaultCase{"A;", 2, MusicState{}}, FaultCase{"H", 0, MusicState{}},
                             FaultCase{"MX", 0, MusicState{}}, FaultCase{"M", 0, MusicState{}}),
                         [](const auto& testCase) { return testCaseName(testCase.param.text, testCase.index); });

} // namespace
} // namespace pwisp
