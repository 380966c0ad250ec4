// From the command line to an exit status: options, script, front end, optional trace, the game,
// and what each way of ending means. Every object is a local, so the WAV file is finished and the
// audio closed on every path out, thrown or not.
#include "run_program.h"

#include "command_line.h"
#include "game_flow.h"
#include "headless_front_end.h"
#include "machine_services.h"
#include "narration_log.h"
#include "run_end.h"
#include "run_time_error.h"
#include "script.h"
#include "script_runner.h"
#include "sdl_front_end.h"
#include "tracing_services.h"
#include "utf8_path.h"
#include "wav_writer.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <memory>

namespace pwisp {

namespace {

// Runs the game on services and turns the way it ended into a status, the message on err.
int playGame(RunTimeServices& services, const GameFunction& game, std::ostream& err)
{
    const RunEnd end = runToEnd([&] { game(services); });
    if (!end.message.empty()) {
        err << end.message << '\n';
    }
    return end.status;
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
            err << error.what() << '\n';
            return kStatusBadInput;
        }
    }

    std::ofstream traceFile;
    if (commandLine.tracePath) {
        traceFile.open(*commandLine.tracePath, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            err << "pwisp: " << utf8Name(*commandLine.tracePath) << ": cannot write the trace (see pwisp --help)\n";
            return kStatusBadInput;
        }
    }

    std::unique_ptr<MachineServices> machine;
    try {
        machine = commandLine.headless ? makeHeadlessServices(options) : makeSdlServices(options);
    } catch (const DisplayUnavailable& error) {
        err << "pwisp: " << error.what() << " (try --headless)\n";
        return kStatusRunTimeFailure;
    } catch (const NarrationFileError& error) {
        err << "pwisp: " << error.what() << '\n';
        return kStatusBadInput;
    } catch (const WavWriteError& error) {
        // The --wav file cannot be opened: nothing has started yet.
        err << "pwisp: " << error.what() << '\n';
        return kStatusBadInput;
    } catch (const std::exception& error) {
        err << "pwisp: " << error.what() << '\n';
        return kStatusRunTimeFailure;
    }

    if (!commandLine.tracePath) {
        return playGame(*machine, game, err);
    }
    MachineServices& traced = *machine;
    TracingServices tracing(
        traced, [&traced] { return traced.peekSecondsSinceMidnight(); }, traceFile);
    return playGame(tracing, game, err);
}

int runProgram(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return runProgram(arguments, runGame, std::cout, std::cerr);
}

} // namespace pwisp
