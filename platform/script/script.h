// Scripts of keys and checks, for headless runs and for replaying keys in the window.
//   key K [K...]   put the keys into the buffer, then wait until the program has read them all
//                  and asks for input again
//   press K [K...] put the keys into the buffer and go on at once
//   wait S         let S seconds pass (a plain decimal, at most a day)
//   snap FILE.png  the screen as it is now
//   text FILE.txt  the character grid as it is now
//   quit           end the program, as closing the window does
// A line whose first non-blank is # is a comment; blank lines are ignored. Lines end at LF, CR LF
// or CR.
#pragma once

#include "key_codes.h"

#include <cstddef>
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

// A script is a page of commands; a file larger than this is not one (an endless device, a
// file given by mistake) and is refused before it is read whole.
inline constexpr std::size_t kLargestScript_bytes = 64U * 1024 * 1024;

Script parseScript(std::string_view text, std::string_view fileName);
// Throws ScriptError "FILE: cannot read (reason)" for a file that cannot be read or is too large.
Script loadScript(const std::filesystem::path& path);

} // namespace pwisp
