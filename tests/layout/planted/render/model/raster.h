// The drawing model reaching up into the game.
#pragma once
#include "game_flow.h"
