// Waiting by the clock: the end message and the title animation pace themselves with it.
#pragma once

#include "run_time_services.h"

namespace pwisp {

// Returns at the first clock reading later than the first reading plus seconds. The clock falls
// back to 0 at midnight; a reading below the first one is taken as a day later, so a wait that
// spans midnight still ends after about the asked time.
void waitSeconds(RunTimeServices& services, float seconds);

} // namespace pwisp
