// The command line of pwisp: what it asks for, checked completely before anything starts.
// runProgram uses it; tests call parseCommandLine with a list of words.
#pragma once

#include "front_end_options.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pwisp {

// A bad option or value. The message is one line that names it and points at --help.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    enum class Action { run, showHelp, showVersion };
    Action action = Action::run;
    bool headless = false;
    std::optional<std::filesystem::path> scriptPath;
    std::optional<std::filesystem::path> tracePath;
    // Everything but the script, which runProgram loads from scriptPath.
    FrontEndOptions frontEnd;
};

// arguments excludes the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What --help prints: usage, every option, and the game's keys.
std::string helpText();
// What --version prints, without the line end.
std::string versionText();

} // namespace pwisp
