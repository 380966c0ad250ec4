// The game the page's entry points run. The front end only declares it: the program above it
// (app/web) supplies it, so that this room never reaches up into the game.
#pragma once

#include "run_time_services.h"

namespace pwisp {

void webGame(RunTimeServices& services);

} // namespace pwisp
