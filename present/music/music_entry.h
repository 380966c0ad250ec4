// One entry of the music queue: a sounding part or a silent gap of a note.
#pragma once

#include <cstdint>

namespace pwisp {

enum class MusicEntryKind : std::uint8_t { gap = 0, sound = 1 };

struct MusicEntry {
    MusicEntryKind kind = MusicEntryKind::sound;
    std::uint16_t ticks = 0;
    std::uint16_t frequency_hz = 0; // 0 is silence
    friend constexpr bool operator==(const MusicEntry&, const MusicEntry&) = default;
};

} // namespace pwisp
