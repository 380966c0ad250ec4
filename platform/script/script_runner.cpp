// Plays a parsed script against the machine: keys into the keyboard buffer, waits on the run's
// clock, and pictures or character grids written to files as the script asks.
#include "script_runner.h"

#include "output_file.h"
#include "png_writer.h"
#include "run_time_error.h"
#include "utf8_path.h"

#include <string>
#include <utility>

namespace pwisp {

namespace {

// Wait lengths are decimal seconds added to a clock counted in samples; a wait of 0.1 s must
// not miss its end by a rounding error of the sum and cost one more millisecond.
constexpr double kClockSlack_s = 1e-9;

void writeTextDump(const std::filesystem::path& path, const TextGrid& grid)
{
    std::string text;
    for (const std::string& row : grid.dumpRows()) {
        text += row;
        text += '\n';
    }
    try {
        replaceFile(path, text, "character grid");
    } catch (const OutputFileError& error) {
        throw ScriptOutputError(error.what());
    }
}

void writeSnap(const std::filesystem::path& path, const Machine& machine)
{
    try {
        writePng(path, machine.frame(), machine.palette());
    } catch (const PngWriteError& error) {
        throw ScriptOutputError(error.what());
    }
}

} // namespace

ScriptRunner::ScriptRunner(Script script, const Machine& machine, KeyboardBuffer& keyboard)
    : script_(std::move(script)), machine_(machine), keyboard_(keyboard)
{
}

void ScriptRunner::feedPendingKeys()
{
    while (!pendingKeys_.empty() && keyboard_.push(pendingKeys_.front())) {
        pendingKeys_.pop_front();
    }
}

void ScriptRunner::step(ScriptPoint point, double now_s)
{
    feedPendingKeys();
    const bool asksForKey = point != ScriptPoint::clockReading;

    for (;;) {
        const bool nothingTyped = keyboard_.empty() && pendingKeys_.empty();
        if (waitingForKeysRead_) {
            // The keys count as handled only once the program has come back for more.
            if (!(asksForKey && nothingTyped)) {
                return;
            }
            waitingForKeysRead_ = false;
        }
        if (waitUntil_s_) {
            if (now_s + kClockSlack_s < *waitUntil_s_) {
                return;
            }
            waitUntil_s_.reset();
        }
        if (next_ >= script_.commands.size()) {
            if (asksForKey && nothingTyped) {
                throw ProgramExit(0);
            }
            return;
        }
        carryOut(script_.commands[next_++], now_s);
    }
}

void ScriptRunner::carryOut(const ScriptCommand& command, double now_s)
{
    switch (command.kind) {
    case ScriptCommand::Kind::key:
    case ScriptCommand::Kind::press:
        pendingKeys_.insert(pendingKeys_.end(), command.keys.begin(), command.keys.end());
        feedPendingKeys();
        waitingForKeysRead_ = command.kind == ScriptCommand::Kind::key;
        break;
    case ScriptCommand::Kind::wait:
        waitUntil_s_ = now_s + command.seconds;
        break;
    case ScriptCommand::Kind::snap:
        writeSnap(command.path, machine_);
        break;
    case ScriptCommand::Kind::text:
        writeTextDump(command.path, machine_.textGrid());
        break;
    case ScriptCommand::Kind::quit:
        throw ProgramExit(0);
    }
}

std::optional<double> ScriptRunner::waitingUntil_s() const
{
    return waitUntil_s_;
}

bool ScriptRunner::finished() const
{
    return next_ >= script_.commands.size() && !waitingForKeysRead_ && !waitUntil_s_ && pendingKeys_.empty();
}

} // namespace pwisp
