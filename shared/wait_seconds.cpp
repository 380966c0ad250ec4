// waitSeconds: spins on the clock until a reading is past the start plus the wait. The title and
// the end message pace themselves with it, so its rounding decides their speed.
#include "wait_seconds.h"

namespace pwisp {

void waitSeconds(RunTimeServices& services, float seconds)
{
    const float start = services.secondsSinceMidnight();
    services.expectClockPast(start, seconds);
    while (!clockWaitIsOver(services.secondsSinceMidnight(), start, seconds)) {
    }
}

} // namespace pwisp
