// The files a run is asked to write, held against each other and against the script before
// anything is written: an output that names the script would overwrite it, and two outputs on one
// file would interleave. Used by runProgram.
#pragma once

#include "command_line.h"

#include <optional>
#include <string>

namespace pwisp {

// The message (without "pwisp: ") for the first clash, or nothing when every output is a file of
// its own. A script's snaps and grids may name one file again and again (each replaces the last),
// but no file that an option writes. Devices (/dev/null, a terminal) may be named by several.
std::optional<std::string> outputPathClash(const CommandLine& commandLine);

} // namespace pwisp
