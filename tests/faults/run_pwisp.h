// Runs the real pwisp program as a child process in a directory of its own and collects what a
// user would see: the exit status, both output streams, the wall time and the peak memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pwisp::testing {

struct ProgramRun {
    int status = -1; // the exit status; -1 when killed by a signal or the time bound
    int signal = 0;  // the signal that ended it, when one did
    bool timedOut = false;
    std::string out;
    std::string err;
    double wall_s = 0.0;
    long peakResident_kb = 0; // the child's own high-water mark
};

// What the child meets besides its arguments: a bound on the size of every file it writes (as a
// full disk would stop it: the write fails, the signal it would raise is ignored), a signal
// sent once a file it writes has grown to a size (workDir/signalOnceFile, signalOnceFileHas_bytes),
// standard error closed.
struct ChildConditions {
    long fileSizeLimit_bytes = 0; // 0: none
    int signal = 0;
    std::filesystem::path signalOnceFile;
    std::uintmax_t signalOnceFileHas_bytes = 0;
    bool standardErrorClosed = false;
};

// Runs pwisp with arguments in workDir; a run still going after timeout_s is killed.
ProgramRun runPwisp(const std::vector<std::string>& arguments, const std::filesystem::path& workDir,
                    double timeout_s = 20.0, const ChildConditions& conditions = {});

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

} // namespace pwisp::testing
