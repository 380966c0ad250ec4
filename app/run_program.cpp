// From the command line to an exit status: options, script, the outputs checked apart, front end,
// optional trace, the game, and what each way of ending means. Every object is a local, so the
// WAV file is finished and the audio closed on every path out, thrown or not.
#include "run_program.h"

#include "command_line.h"
#include "ending_signals.h"
#include "game_flow.h"
#include "headless_front_end.h"
#include "machine_services.h"
#include "output_file.h"
#include "output_paths.h"
#include "run_end.h"
#include "run_time_error.h"
#include "script.h"
#include "script_runner.h"
#include "sdl_front_end.h"
#include "tracing_services.h"
#include "utf8_path.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace pwisp {

namespace {

// The --trace file. Whole lines are held back and written in pieces (a trace has a line per
// service call, thousands a second), so the file only ever ends at a line's end: on a full disk,
// and on a signal, which ends the run before the rest is written.
class TraceFile {
public:
    explicit TraceFile(const std::filesystem::path& path) : file_(path, "trace") {}

    void writeLine(std::string_view line)
    {
        if (failed_) {
            return;
        }
        held_ += line;
        held_ += '\n';
        if (held_.size() >= kPiece_bytes) {
            flush();
        }
    }
    // After a failure, already reported, there is nothing more to write.
    void finish()
    {
        if (failed_) {
            return;
        }
        flush();
        file_.close();
    }

private:
    static constexpr std::size_t kPiece_bytes = 64 * 1024;

    void flush()
    {
        failed_ = true;
        file_.write(held_);
        failed_ = false;
        held_.clear();
    }

    OutputFile file_;
    std::string held_;
    bool failed_ = false;
};

// Runs the game on services and turns the way it ended into a status, the message on err.
int playGame(RunTimeServices& services, const GameFunction& game, std::ostream& err)
{
    const RunEnd end = runToEnd([&] { game(services); });
    if (!end.message.empty()) {
        err << end.message << '\n';
    }
    return end.status;
}

// Finishes an output after the game; a failure is reported, and makes the status 2 unless the
// run had already failed.
template <typename Finish> void finishOutput(Finish&& finish, int& status, std::ostream& err)
{
    try {
        finish();
    } catch (const OutputFileError& error) {
        err << "pwisp: " << error.what() << '\n';
        if (status == kStatusNormal) {
            status = kStatusBadInput;
        }
    }
}

int playAndFinish(const CommandLine& commandLine, const FrontEndOptions& options, const GameFunction& game,
                  std::ostream& err)
{
    std::optional<TraceFile> trace;
    std::unique_ptr<MachineServices> machine;
    HeadlessServices* headless = nullptr;
    try {
        if (commandLine.tracePath) {
            trace.emplace(*commandLine.tracePath);
        }
        if (commandLine.headless) {
            auto services = makeHeadlessServices(options);
            headless = services.get();
            machine = std::move(services);
        } else {
            machine = makeSdlServices(options);
        }
    } catch (const OutputFileError& error) {
        // An output cannot be opened: nothing has started yet.
        err << "pwisp: " << error.what() << '\n';
        return kStatusBadInput;
    } catch (const DisplayUnavailable& error) {
        err << "pwisp: " << error.what() << " (try --headless)\n";
        return kStatusRunTimeFailure;
    } catch (const std::exception& error) {
        err << "pwisp: " << error.what() << '\n';
        return kStatusRunTimeFailure;
    }

    int status = kStatusNormal;
    if (trace) {
        MachineServices& traced = *machine;
        TracingServices tracing(
            traced, [&traced] { return traced.peekSecondsSinceMidnight(); },
            [&trace](std::string_view line) { trace->writeLine(line); });
        status = playGame(tracing, game, err);
    } else {
        status = playGame(*machine, game, err);
    }
    if (headless != nullptr) {
        finishOutput([headless] { headless->finishOutputs(); }, status, err);
    }
    if (trace) {
        finishOutput([&trace] { trace->finish(); }, status, err);
    }
    return status;
}

} // namespace

int runProgram(const std::vector<std::string>& arguments, const GameFunction& game, std::ostream& out,
               std::ostream& err)
{
    CommandLine commandLine;
    try {
        commandLine = parseCommandLine(arguments);
    } catch (const CommandLineError& error) {
        err << error.what() << '\n';
        return kStatusBadInput;
    }
    if (commandLine.action == CommandLine::Action::showHelp) {
        out << helpText();
        return kStatusNormal;
    }
    if (commandLine.action == CommandLine::Action::showVersion) {
        out << versionText() << '\n';
        return kStatusNormal;
    }

    FrontEndOptions& options = commandLine.frontEnd;
    if (commandLine.scriptPath) {
        try {
            options.script = loadScript(*commandLine.scriptPath);
        } catch (const ScriptError& error) {
            err << "pwisp: " << error.what() << '\n';
            return kStatusBadInput;
        }
    }
    if (const std::optional<std::string> clash = outputPathClash(commandLine); clash) {
        err << "pwisp: " << *clash << '\n';
        return kStatusBadInput;
    }

    if (!commandLine.headless) {
        // The window ends on SIGINT, SIGTERM and SIGHUP itself, its outputs finished.
        return playAndFinish(commandLine, options, game, err);
    }
    // Caught from before the first output is opened until the last is closed.
    const EndingSignalsCaught caught;
    const int status = playAndFinish(commandLine, options, game, err);
    if (const int signal = caughtEndingSignal(); signal != 0) {
        return 128 + signal;
    }
    return status;
}

int runProgram(int argc, char** argv)
{
    // Before anything is opened, so no output file takes the number of a closed standard stream.
    keepStandardStreamsOpen();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    const int status = runProgram(arguments, runGame, std::cout, std::cerr);
    if (const int signal = caughtEndingSignal(); signal != 0) {
        // Ended tidily; now ended the way the signal asked, so the caller sees it.
        std::cout.flush();
        endBySignal(signal);
    }
    return status;
}

} // namespace pwisp
