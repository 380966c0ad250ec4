// Child-process running for the fault and determinism tests: fork, change directory, exec, and
// wait with a bound, so a hang shows up as a failed test rather than a stuck suite. Windows
// starts its child in run_pwisp_windows.cpp.
#include "run_pwisp.h"

#include <fstream>
#include <sstream>
#ifndef _WIN32
#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#endif

namespace pwisp::testing {

// A file that is missing or can't be opened reads as an empty string, the same as an empty file.
// Binary mode keeps the bytes exact, so a size can be checked against a WAV header.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

#ifndef _WIN32
ProgramRun runPwisp(const std::vector<std::string>& arguments, const std::filesystem::path& workDir, double timeout_s,
                    const ChildConditions& conditions)
{
    // These two files lie in workDir only during the run; they are removed before returning, so a
    // listing made afterwards doesn't show them.
    const std::filesystem::path outPath = workDir / ".stdout";
    const std::filesystem::path errPath = workDir / ".stderr";
    std::vector<std::string> words{PWISP_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of words, which must not change until execv. Both are
    // built before fork because allocating memory in the child is not async-signal-safe.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The files are opened before chdir, so a relative workDir still resolves from the
        // parent's directory.
        if (outFd < 0 || errFd < 0 || chdir(workDir.c_str()) != 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) {
            _exit(127);
        }
        close(outFd);
        close(errFd);
        // This must follow dup2, which would open descriptor 2 again. The run's err is then empty.
        if (conditions.standardErrorClosed) {
            close(2);
        }
        if (conditions.fileSizeLimit_bytes > 0) {
            // An ignored signal stays ignored across exec: the write fails with EFBIG instead.
            signal(SIGXFSZ, SIG_IGN);
            // The bound also covers .stdout and .stderr: with 1000 bytes, a message must fit in
            // that too.
            const rlimit limit{static_cast<rlim_t>(conditions.fileSizeLimit_bytes),
                               static_cast<rlim_t>(conditions.fileSizeLimit_bytes)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit leaves the parent's copied stdio buffers unflushed.
        _exit(127);
    }

    ProgramRun run;
    int waitStatus = 0;
    rusage usage{};
    const auto deadline = started + std::chrono::duration<double>(timeout_s);
    // With no signal asked for, it counts as sent and no file is polled.
    bool signalSent = conditions.signal == 0;
    for (;;) {
        if (!signalSent) {
            // Until the child creates the file, the error code is set and the next round tries
            // again.
            std::error_code absent;
            const std::uintmax_t size = std::filesystem::file_size(workDir / conditions.signalOnceFile, absent);
            if (!absent && size >= conditions.signalOnceFileHas_bytes) {
                // The child has not been reaped yet, so its pid can't belong to another process.
                kill(child, conditions.signal);
                signalSent = true;
            }
        }
        const pid_t done = wait4(child, &waitStatus, WNOHANG, &usage);
        if (done == child) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            wait4(child, &waitStatus, 0, &usage);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // After a timeout, status stays -1 even if the child exited just before SIGKILL; otherwise
    // signal reads 9.
    run.status = (!run.timedOut && WIFEXITED(waitStatus)) ? WEXITSTATUS(waitStatus) : -1;
    run.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    run.peakResident_kb = usage.ru_maxrss;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}
#endif

} // namespace pwisp::testing
