// Child-process running for the fault and determinism tests on Windows: the program started
// in its directory with its output streams in files, waited for with a bound and ended when it
// runs over, so a hang shows up as a failed test rather than a stuck suite.
#include "run_pwisp.h"

// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <chrono>
#include <stdexcept>

namespace pwisp::testing {

namespace {

// One word of a command line as the C runtime's argument parser reads it back.
std::string quoted(const std::string& word)
{
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) {
        return word;
    }
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

HANDLE inheritedFile(const std::filesystem::path& path)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// The C runtime writes a text stream's line ends as \r\n; the lines are what the tests read.
std::string withLineFeeds(std::string text)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') {
            text[kept++] = text[i];
        }
    }
    text.resize(kept);
    return text;
}

} // namespace

ProgramRun runPwisp(const std::vector<std::string>& arguments, const std::filesystem::path& workDir, double timeout_s,
                    const ChildConditions& /*conditions*/)
{
    const std::filesystem::path outPath = workDir / ".stdout";
    const std::filesystem::path errPath = workDir / ".stderr";
    std::string commandLine = quoted(PWISP_PROGRAM);
    for (const std::string& word : arguments) {
        commandLine += ' ' + quoted(word);
    }

    const HANDLE out = inheritedFile(outPath);
    const HANDLE err = inheritedFile(errPath);
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot create the output files");
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION child{};
    const auto started = std::chrono::steady_clock::now();
    const std::string directory = workDir.string();
    const BOOL created = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        directory.c_str(), &startup, &child);
    CloseHandle(out);
    CloseHandle(err);
    if (created == 0) {
        throw std::runtime_error("cannot start " + commandLine);
    }

    ProgramRun run;
    const auto bound_ms = static_cast<DWORD>(timeout_s * 1000.0);
    if (WaitForSingleObject(child.hProcess, bound_ms) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
        run.timedOut = true;
    }
    run.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    DWORD status = 0;
    if (!run.timedOut && GetExitCodeProcess(child.hProcess, &status) != 0) {
        run.status = static_cast<int>(status);
    }
    PROCESS_MEMORY_COUNTERS memory{};
    if (GetProcessMemoryInfo(child.hProcess, &memory, sizeof(memory)) != 0) {
        run.peakResident_kb = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    run.out = withLineFeeds(readFile(outPath));
    run.err = withLineFeeds(readFile(errPath));
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

} // namespace pwisp::testing
