// The program's data line of peg colour codes and the reader that hands out its numbers one at a
// time. The reset before a replay rewinds it, so every game reads the same six values.
#pragma once

#include <cstddef>
#include <string_view>

namespace pwisp {

inline constexpr std::string_view kColorDataLine = " 7,1,2,4,0,14";

class DataLine {
public:
    explicit DataLine(std::string_view text = kColorDataLine) : text_(text) {}

    // The next comma-separated number; reading past the end is run-time error 4 (out of data).
    float read();
    void rewind() { position_ = 0; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

} // namespace pwisp
