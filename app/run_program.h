// Parses the command line, builds the chosen front end, runs the game and maps how it ended to
// the process's exit status (0 normal end, 1 run-time failure, 2 bad command line or script).
#pragma once

#include "run_time_services.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace pwisp {

int runProgram(int argc, char** argv);

// The same with the game, the arguments (without the program's name) and the two output
// streams given, so tests can run the whole path with a small stand-in game.
using GameFunction = std::function<void(RunTimeServices&)>;
int runProgram(const std::vector<std::string>& arguments, const GameFunction& game, std::ostream& out,
               std::ostream& err);

} // namespace pwisp
