// Readable names for the cases of a parameterised test, made from the text that tells them apart
// (a music string, a script, the arguments), so that ctest lists "T256_1" and not the bytes of the
// case. The index keeps two cases with the same text apart.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace pwisp {

inline std::string testCaseName(std::string_view text, std::size_t index)
{
    std::string name;
    for (const char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return (name.empty() ? std::string("empty") : name) + "_" + std::to_string(index);
}

} // namespace pwisp
