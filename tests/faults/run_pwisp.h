// Runs the real pwisp program as a child process in a directory of its own and collects what a
// user would see: the exit status, both output streams, the wall time and the peak memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pwisp::testing {

struct ProgramRun {
    int status = -1; // the exit status; -1 when killed by a signal or the time bound
    bool timedOut = false;
    std::string out;
    std::string err;
    double wall_s = 0.0;
    long peakResident_kb = 0; // the child's own high-water mark
};

// Runs pwisp with arguments in workDir; a run still going after timeout_s is killed.
ProgramRun runPwisp(const std::vector<std::string>& arguments, const std::filesystem::path& workDir,
                    double timeout_s = 20.0);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

} // namespace pwisp::testing
