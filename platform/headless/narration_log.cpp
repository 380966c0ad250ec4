// One line per sentence of the account, the time first, as in a trace.
#include "narration_log.h"

#include "utf8_path.h"

#include <array>
#include <cstdio>

namespace pwisp {

NarrationLog::NarrationLog(const std::filesystem::path& path)
    : file_(path, std::ios::binary | std::ios::trunc), out_(&file_)
{
    if (!file_) {
        throw NarrationFileError(utf8Name(path) + ": cannot write the narration");
    }
}

void NarrationLog::write(double seconds, const Narration& narration)
{
    std::array<char, 32> time{};
    std::snprintf(time.data(), time.size(), "%.2f", seconds);
    *out_ << time.data() << (narration.urgency == Urgency::assertive ? " assertive " : " polite ") << narration.words
          << '\n';
}

} // namespace pwisp
