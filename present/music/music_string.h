// The music-string notation: its settings and the reader that turns a string into queue entries.
#pragma once

#include "present/music/music_entry.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace pwisp {

enum class Articulation : std::uint8_t { normal };

struct MusicState {
    std::uint8_t tempo = 120;       // quarter notes per minute, 32..255
    std::uint8_t defaultLength = 4; // 1..64
    std::uint8_t octave = 4;        // 0..6
    Articulation articulation = Articulation::normal;
    bool background = false;
    friend constexpr bool operator==(const MusicState&, const MusicState&) = default;
};

// Pitch of semitone 0..11 (C..B) in octave 0..6, in whole hertz.
std::uint16_t notePitch_hz(int semitone, int octave);

// Reads the string from left to right, changing state and handing each entry to append in order.
// Throws RunTimeError(5) at the first faulty command; what came before it stays done.
void readMusicString(std::string_view text, MusicState& state, const std::function<void(const MusicEntry&)>& append);

} // namespace pwisp
