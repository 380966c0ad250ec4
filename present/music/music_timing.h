// The clocks of the music player, defined once: the PC interval counter's input clock and the
// number of its cycles per player tick.
#pragma once

#include <cstdint>

namespace pwisp {

inline constexpr std::int64_t kIntervalCounterClock_hz = 1193180;
inline constexpr std::int64_t kCyclesPerPlayerTick = 2048;
// About 582.6 player ticks a second.
inline constexpr double kPlayerTickRate_hz =
    static_cast<double>(kIntervalCounterClock_hz) / static_cast<double>(kCyclesPerPlayerTick);

} // namespace pwisp
