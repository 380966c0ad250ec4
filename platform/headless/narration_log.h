// The headless account of the game: one line per sentence, with the virtual time it was said at,
//   <seconds> <polite|assertive> <words>
// so a scripted game's account can be read and compared like its trace. Used by HeadlessServices.
#pragma once

#include "output_file.h"
#include "run_time_services.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace pwisp {

// The --narration file cannot be written; the message names it and why. Ends the run with status 2.
using NarrationFileError = OutputFileError;

class NarrationLog {
public:
    // Throws NarrationFileError when the file cannot be opened. Each line goes to the file as it
    // is said, so a run cut short keeps every whole sentence.
    explicit NarrationLog(const std::filesystem::path& path);
    explicit NarrationLog(std::ostream& out) : out_(&out) {}
    NarrationLog(const NarrationLog&) = delete;
    NarrationLog& operator=(const NarrationLog&) = delete;

    // Throws NarrationFileError when the file cannot take the line.
    void write(double seconds, const Narration& narration);

private:
    std::unique_ptr<OutputFile> file_;
    std::ostream* out_ = nullptr;
};

} // namespace pwisp
