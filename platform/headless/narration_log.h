// The headless account of the game: one line per sentence, with the virtual time it was said at,
//   <seconds> <polite|assertive> <words>
// so a scripted game's account can be read and compared like its trace. Used by HeadlessServices.
#pragma once

#include "run_time_services.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>

namespace pwisp {

// The --narration file cannot be written.
class NarrationFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NarrationLog {
public:
    // Throws NarrationFileError when the file cannot be opened.
    explicit NarrationLog(const std::filesystem::path& path);
    explicit NarrationLog(std::ostream& out) : out_(&out) {}
    NarrationLog(const NarrationLog&) = delete;
    NarrationLog& operator=(const NarrationLog&) = delete;

    void write(double seconds, const Narration& narration);

private:
    std::ofstream file_;
    std::ostream* out_ = nullptr;
};

} // namespace pwisp
