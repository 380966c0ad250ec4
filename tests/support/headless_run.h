// A whole program, or one game of it, on the headless machine with a script, every service call
// traced, so tests can read what happened in order and when.
#pragma once

#include "game_flow.h"
#include "headless_services.h"
#include "run_time_error.h"
#include "tracing_services.h"

#include <array>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace pwisp::testing {

struct TraceLine {
    double seconds = 0.0;
    std::string operation;
    std::string arguments; // everything after the operation
};

inline std::vector<TraceLine> parseTrace(const std::string& trace)
{
    std::vector<TraceLine> lines;
    std::istringstream in(trace);
    std::string text;
    while (std::getline(in, text)) {
        TraceLine line;
        const std::size_t first = text.find(' ');
        const std::size_t second = text.find(' ', first + 1);
        line.seconds = std::stod(text.substr(0, first));
        line.operation = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        line.arguments = second == std::string::npos ? "" : text.substr(second + 1);
        lines.push_back(line);
    }
    return lines;
}

class HeadlessRun {
public:
    explicit HeadlessRun(const std::string& scriptText, AcceptedProfiles accepted = {}, std::string tail = "",
                         int startClock_centiseconds = 12 * 60 * 60 * 100)
        : options_(makeOptions(scriptText, accepted, std::move(tail), startClock_centiseconds)), services_(options_),
          tracer_(
              services_, [this] { return services_.peekSecondsSinceMidnight(); }, trace_),
          flow_(tracer_)
    {
        services_.writeNarrationTo(narration_);
    }

    // Runs until the program ends; returns how (0 for a normal end).
    int runProgram()
    {
        return catchingExit([this] { flow_.run(); });
    }
    // One game without the introduction, then replays as the keys say.
    int runGames()
    {
        return catchingExit([this] {
            while (flow_.startNewGame() == PlayAgain::yes) {
            }
        });
    }

    GameFlow& flow() { return flow_; }
    HeadlessServices& services() { return services_; }
    std::vector<TraceLine> trace() const { return parseTrace(trace_.str()); }
    std::string traceText() const { return trace_.str(); }
    // The game's account, as --narration writes it.
    std::string narrationText() const { return narration_.str(); }

    // The pattern the first game hides for this start clock: a run with no keys at all stops at
    // the first key poll of the board, after the pattern was drawn.
    static std::array<float, 4> firstPattern(AcceptedProfiles accepted = {},
                                             int startClock_centiseconds = 12 * 60 * 60 * 100)
    {
        HeadlessRun probe("", accepted, "", startClock_centiseconds);
        probe.runGames();
        std::array<float, 4> pattern{};
        for (int row = 1; row <= 4; ++row) {
            pattern[static_cast<std::size_t>(row - 1)] = probe.flow().state().secretPattern[static_cast<float>(row)];
        }
        return pattern;
    }

    // The digit keys that place a pattern's colours, row 1 first, each followed by "up".
    static std::string keysFor(const std::array<float, 4>& pattern)
    {
        std::string keys;
        for (float code : pattern) {
            const std::array<float, 6> digitCodes{7, 1, 2, 4, 0, 14};
            for (std::size_t digit = 0; digit < digitCodes.size(); ++digit) {
                if (digitCodes[digit] == code) {
                    keys += std::to_string(digit + 1) + " up ";
                }
            }
        }
        return keys;
    }

private:
    template <typename Action> static int catchingExit(Action action)
    {
        try {
            action();
            return 0;
        } catch (const ProgramExit& exit) {
            return exit.status();
        }
    }

    static FrontEndOptions makeOptions(const std::string& scriptText, AcceptedProfiles accepted, std::string tail,
                                       int startClock_centiseconds)
    {
        FrontEndOptions options;
        options.accepted = accepted;
        options.commandTail = tail;
        options.script = parseScript(scriptText, "test-script");
        options.startClock_centiseconds = startClock_centiseconds;
        return options;
    }

    FrontEndOptions options_;
    std::ostringstream trace_;
    std::ostringstream narration_;
    HeadlessServices services_;
    TracingServices tracer_;
    GameFlow flow_;
};

} // namespace pwisp::testing
