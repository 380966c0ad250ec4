// Wraps any RunTimeServices and writes one line per call:
//   <seconds> <operation> <arguments>[ -> <result>]
// seconds with two decimals, texts in double quotes, "-> ok" or "-> error N" for setDisplayMode
// and for any call that fails.
#pragma once

#include "run_time_services.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace pwisp {

class TracingServices final : public RunTimeServices {
public:
    // Each line, without its line end, goes to writeLine once the call it records is over; an
    // exception from writeLine (a trace file that cannot be written) ends the call with it.
    using LineWriter = std::function<void(std::string_view line)>;
    TracingServices(RunTimeServices& inner, std::function<double()> peekSeconds, LineWriter writeLine);
    // The lines into out, each ended by '\n'.
    TracingServices(RunTimeServices& inner, std::function<double()> peekSeconds, std::ostream& out);

    void setDisplayMode(float profileCode) override;
    void clearScreen() override;
    void setTextColor(float first, std::optional<float> second) override;
    using RunTimeServices::setTextColor;
    void setTextCursor(float row, float column) override;
    void printText(std::string_view text, LineEnd end) override;
    void printNumber(float value) override;
    void setWorldWindow(WorldPoint corner, WorldPoint oppositeCorner) override;
    void drawBox(WorldPoint corner, WorldPoint oppositeCorner, float color, BoxStyle style) override;
    void drawCircle(WorldPoint centre, float radius, float color) override;
    void floodFill(WorldPoint start, float color) override;
    std::string pollKey() override;
    std::string waitKey() override;
    std::string commandTail() override;
    float secondsSinceMidnight() override;
    // Passed on without a line: it is no call of the machine's, only word of the readings to come.
    void expectClockPast(float start, float seconds) override { inner_.expectClockPast(start, seconds); }
    // Passed on without a line too: the account is words about the screen, not a call that makes it.
    void narrate(const Narration& narration) override { inner_.narrate(narration); }
    void seedRandom(float seed) override;
    float nextRandom() override;
    void playMusic(std::string_view musicString) override;
    void beep() override;
    void resetProgramState() override;

private:
    template <typename Call> auto traced(const std::string& description, Call&& call);

    RunTimeServices& inner_;
    std::function<double()> peekSeconds_;
    LineWriter writeLine_;
};

} // namespace pwisp
