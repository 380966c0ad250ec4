// One line per sentence of the account, the time first, as in a trace.
#include "narration_log.h"

#include "utf8_path.h"

#include <array>
#include <cstdio>
#include <string>

namespace pwisp {

NarrationLog::NarrationLog(const std::filesystem::path& path) : file_(std::make_unique<OutputFile>(path, "narration"))
{
}

void NarrationLog::write(double seconds, const Narration& narration)
{
    std::array<char, 32> time{};
    std::snprintf(time.data(), time.size(), "%.2f", seconds);
    std::string line = time.data();
    line += narration.urgency == Urgency::assertive ? " assertive " : " polite ";
    line += narration.words;
    line += '\n';
    if (file_) {
        file_->write(line);
    } else {
        *out_ << line;
    }
}

} // namespace pwisp
