// waitSeconds: strict, re-reads the clock every time, survives midnight.
#include "game/wait_seconds.h"

namespace pwisp {

namespace {
constexpr float kSecondsPerDay = 86400.0F;
}

void waitSeconds(RunTimeServices& services, float seconds)
{
    const float start = services.secondsSinceMidnight();
    services.expectClockPast(start, seconds);
    for (;;) {
        float now = services.secondsSinceMidnight();
        if (now < start) {
            now += kSecondsPerDay;
        }
        // Formed anew for every test, as a single-precision sum.
        const float end = start + seconds;
        if (now > end) {
            return;
        }
    }
}

} // namespace pwisp
