// The random tune: four short phrases of a linear congruential walk over the seven natural notes,
// composed afresh each time and handed to playMusic. Used by the introduction and the end of game.
#pragma once

#include "run_time_services.h"

#include <functional>
#include <string>

namespace pwisp {

// One phrase as a music string. Draws from nextRandom in this order: multiplier, start index,
// increment, octave, then one draw per note; nothing else.
std::string composePhrase(const std::function<float()>& nextRandom);

// Composes four phrases and calls services.playMusic once per phrase, in order.
void playRandomTune(RunTimeServices& services);

} // namespace pwisp
