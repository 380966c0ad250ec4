// waitSeconds: spins on the clock until a reading is past the start plus the wait. The title and
// the end message pace themselves with it, so its rounding decides their speed.
#include "wait_seconds.h"

namespace pwisp {

namespace {
constexpr float kSecondsPerDay = 86400.0F;
}

void waitSeconds(RunTimeServices& services, float seconds)
{
    const float start = services.secondsSinceMidnight();
    for (;;) {
        float now = services.secondsSinceMidnight();
        // Past midnight the clock starts again at 0; without the day added the wait would not end
        // for a whole day (a mend, see docs/fidelity.md).
        if (now < start) {
            now += kSecondsPerDay;
        }
        // The end is summed in float at every reading, not once in double: on a clock in
        // hundredths that rounding is what makes a 0.1 s wait last 0.11 s, and the title's pace
        // depends on it.
        const float end = start + seconds;
        if (now > end) {
            return;
        }
    }
}

} // namespace pwisp
