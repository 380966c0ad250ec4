// Paths to and from the UTF-8 text of the command line, scripts and messages. On Linux a
// path's bytes are that text as it is. On Windows a std::filesystem::path made from a narrow
// string reads it in the C runtime's locale, not as UTF-8, so "Töne.wav" would name another
// file; made from UTF-8 code units it is the file the player named.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pwisp {

inline std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Name(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

} // namespace pwisp
