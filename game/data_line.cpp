// Reads the data line's numbers in order.
#include "data_line.h"

#include "run_time_error.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace pwisp {

namespace {
constexpr int kOutOfData = 4;
}

float DataLine::read()
{
    if (position_ >= text_.size()) {
        throw RunTimeError(kOutOfData);
    }
    std::size_t end = text_.find(',', position_);
    if (end == std::string_view::npos) {
        end = text_.size();
    }
    std::string item(text_.substr(position_, end - position_));
    position_ = end + 1;
    const std::size_t first = item.find_first_not_of(' ');
    float value = 0.0F;
    if (first != std::string::npos) {
#if defined(__cpp_lib_to_chars)
        std::from_chars(item.data() + first, item.data() + item.size(), value);
#else
        // The web build's C++ library reads no floating point with from_chars yet; its C
        // library's strtof reads the data line's plain decimals the same way.
        value = std::strtof(item.c_str() + first, nullptr);
#endif
    }
    return value;
}

} // namespace pwisp
