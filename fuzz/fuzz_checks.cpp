// Runs one input through the music-string reader or the script reader and judges the outcome:
// the only acceptable failures are the reader's own error types, and a success must leave
// entries and settings that the player and the runner can use.
#include "fuzz_checks.h"

#include "music_string.h"
#include "script.h"

#include <array>
#include <cmath>
#include <exception>
#include <string_view>
#include <vector>

namespace pwisp::fuzz {

namespace {

std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return size == 0 ? std::string_view{} : std::string_view(reinterpret_cast<const char*>(data), size);
}

// Every pitch a note can have: the twelve semitones in the seven octaves.
bool isTablePitch(std::uint16_t frequency_hz)
{
    static const std::vector<std::uint16_t> pitches_hz = [] {
        std::vector<std::uint16_t> all;
        for (int octave = 0; octave <= 6; ++octave) {
            for (int semitone = 0; semitone < 12; ++semitone) {
                all.push_back(notePitch_hz(semitone, octave));
            }
        }
        return all;
    }();
    for (const std::uint16_t pitch_hz : pitches_hz) {
        if (pitch_hz == frequency_hz) {
            return true;
        }
    }
    return false;
}

std::string checkEntry(const MusicEntry& entry)
{
    if (entry.ticks < 1) {
        return "an entry of 0 ticks";
    }
    if (entry.kind == MusicEntryKind::gap && entry.frequency_hz != 0) {
        return "a gap with a frequency of " + std::to_string(entry.frequency_hz) + " Hz";
    }
    if (entry.kind == MusicEntryKind::sound && !isTablePitch(entry.frequency_hz)) {
        return "a note at " + std::to_string(entry.frequency_hz) + " Hz, not a pitch of the table";
    }
    if (entry.kind != MusicEntryKind::gap && entry.kind != MusicEntryKind::sound) {
        return "an entry of kind " + std::to_string(static_cast<int>(entry.kind));
    }
    return {};
}

// The settings stay in their ranges even after a failed string, since what came before the
// faulty command stays done.
std::string checkState(const MusicState& state)
{
    if (state.tempo < 32) {
        return "tempo " + std::to_string(state.tempo) + " below 32";
    }
    if (state.defaultLength < 1 || state.defaultLength > 64) {
        return "default length " + std::to_string(state.defaultLength) + " outside 1..64";
    }
    if (state.octave > 6) {
        return "octave " + std::to_string(state.octave) + " above 6";
    }
    return {};
}

} // namespace

std::string checkMusicString(const std::uint8_t* data, std::size_t size)
{
    MusicState state;
    std::string fault;
    std::size_t entryCount = 0;
    const auto append = [&](const MusicEntry& entry) {
        ++entryCount;
        if (fault.empty()) {
            fault = checkEntry(entry);
        }
    };
    bool failed = false;
    try {
        readMusicString(asText(data, size), state, append);
    } catch (const MusicStringError&) {
        failed = true;
    } catch (const std::exception& error) {
        return std::string("unexpected exception: ") + error.what();
    } catch (...) {
        return "unexpected exception of an unknown type";
    }
    if (fault.empty()) {
        fault = checkState(state);
    }
    // A zero byte can stand neither in a number nor after M, so it always ends up where a
    // command belongs, and no command starts with it: a string holding one must be refused,
    // not read as if it ended there.
    if (fault.empty() && !failed && asText(data, size).find('\0') != std::string_view::npos) {
        fault = "a string with a zero byte was accepted";
    }
    // Each note gives at most two entries and takes at least one character.
    if (fault.empty() && entryCount > 2 * size) {
        fault = std::to_string(entryCount) + " entries from " + std::to_string(size) + " characters";
    }
    return fault;
}

std::string checkScript(const std::uint8_t* data, std::size_t size)
{
    Script script;
    try {
        script = parseScript(asText(data, size), "fuzz.txt");
    } catch (const ScriptError& error) {
        // The message always names the file and a line.
        if (std::string_view(error.what()).substr(0, 9) != "fuzz.txt:") {
            return std::string("script error without FILE:LINE: ") + error.what();
        }
        return {};
    } catch (const std::exception& error) {
        return std::string("unexpected exception: ") + error.what();
    } catch (...) {
        return "unexpected exception of an unknown type";
    }
    int previousLine = 0;
    for (const ScriptCommand& command : script.commands) {
        if (command.line <= previousLine) {
            return "command lines out of order: " + std::to_string(command.line) + " after " +
                   std::to_string(previousLine);
        }
        previousLine = command.line;
        const bool takesKeys = command.kind == ScriptCommand::Kind::key || command.kind == ScriptCommand::Kind::press;
        if (takesKeys && command.keys.empty()) {
            return "a key command without keys on line " + std::to_string(command.line);
        }
        // A wait runs at most a day.
        if (command.kind == ScriptCommand::Kind::wait &&
            !(std::isfinite(command.seconds) && command.seconds >= 0.0 && command.seconds <= 86400.0)) {
            return "a wait of " + std::to_string(command.seconds) + " s on line " + std::to_string(command.line);
        }
        const bool takesPath = command.kind == ScriptCommand::Kind::snap || command.kind == ScriptCommand::Kind::text;
        if (takesPath && command.path.empty()) {
            return "an empty file name on line " + std::to_string(command.line);
        }
    }
    return {};
}

} // namespace pwisp::fuzz
