// Scripts of keys and checks, for headless runs and for replaying keys in the window.
//   key K [K...]   put the keys into the buffer, then wait until the program has read them all
//                  and asks for input again
//   press K [K...] put the keys into the buffer and go on at once
//   wait S         let S seconds pass
//   snap FILE.png  the screen as it is now
//   text FILE.txt  the character grid as it is now
//   quit           end the program, as closing the window does
// A line whose first non-blank is # is a comment; blank lines are ignored.
#pragma once

#include "key_codes.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pwisp {

struct ScriptCommand {
    enum class Kind { key, press, wait, snap, text, quit };
    Kind kind = Kind::quit;
    std::vector<KeyStroke> keys;
    double seconds = 0.0;
    std::filesystem::path path;
    int line = 0;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// The message reads "FILE:LINE: what".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Script parseScript(std::string_view text, std::string_view fileName);
Script loadScript(const std::filesystem::path& path);

} // namespace pwisp
