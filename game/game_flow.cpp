// Program start and the loop of games.
#include "game_flow.h"

#include "introduction.h"

namespace pwisp {

void GameFlow::run()
{
    services_.seedRandom(services_.secondsSinceMidnight());
    runIntroduction(state_, services_);
    while (startNewGame() == PlayAgain::yes) {
    }
}

void runGame(RunTimeServices& services)
{
    GameFlow flow(services);
    flow.run();
}

} // namespace pwisp
