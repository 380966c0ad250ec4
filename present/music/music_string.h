// The music-string notation: its settings and the reader that turns a string into queue entries.
#pragma once

#include "music_entry.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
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

// A faulty command in a music string. The services turn it into their "Illegal function call";
// the reader stays free of them so that it can sit below the machine.
class MusicStringError : public std::runtime_error {
public:
    MusicStringError() : std::runtime_error("faulty music string") {}
};

// Reads the string from left to right, changing state and handing each entry to append in order.
// Throws MusicStringError at the first faulty command; what came before it stays done.
void readMusicString(std::string_view text, MusicState& state, const std::function<void(const MusicEntry&)>& append);

} // namespace pwisp
