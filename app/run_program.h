// Parses the command line, builds the chosen front end, runs the game and maps how it ended to
// the process's exit status (0 normal end, 1 run-time failure, 2 bad command line or script).
#pragma once

namespace pwisp {

int runProgram(int argc, char** argv);

} // namespace pwisp
