// The whole run of the game: start-up with the introduction, then one game after another until
// the player declines a replay. Returns normally when the program should end with status 0.
#pragma once

#include "platform/run_time_services.h"

namespace pwisp {

void runGame(RunTimeServices& services);

} // namespace pwisp
