// Screen text as it is said.
#include "spoken_text.h"

#include <vector>

namespace pwisp {

std::string spokenLine(std::string_view line)
{
    // Split at blanks, remembering how wide each gap before a word was.
    std::vector<std::pair<std::size_t, std::string_view>> words;
    std::size_t gap = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++gap;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') {
            ++i;
        }
        const std::string_view word = line.substr(start, i - start);
        if (word != "<" && word != ">") {
            words.emplace_back(gap, word);
        }
        gap = 0;
    }
    std::string spoken;
    for (const auto& [gapBefore, word] : words) {
        if (!spoken.empty()) {
            spoken += gapBefore >= 2 ? ", " : " ";
        }
        spoken += word;
    }
    return spoken;
}

} // namespace pwisp
