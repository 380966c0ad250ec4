// The game the page runs: the one game flow, handed to the web front end's entry points.
#include "web_game.h"

#include "game_flow.h"

namespace pwisp {

void webGame(RunTimeServices& services)
{
    runGame(services);
}

} // namespace pwisp
