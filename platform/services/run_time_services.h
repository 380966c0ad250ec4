// The game's only way to the machine: screen, keyboard, clock, random numbers and sound.
// Game, board and presentation code see nothing else; each front end implements it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pwisp {

struct WorldPoint {
    float x = 0.0F;
    float y = 0.0F;
};

// The display modes the game asks setDisplayMode for, by the codes it passes (its profile codes,
// which it keeps in GameState::profileCode): 640x480 and 640x350 in 16 colours, 320x200 in 4.
namespace display_mode {
inline constexpr float k640x480 = 12.0F;
inline constexpr float k640x350 = 9.0F;
inline constexpr float k320x200 = 1.0F;
} // namespace display_mode

enum class BoxStyle { outline, filled };
enum class LineEnd { none, newLine };

// How a sentence of the account should reach a player who listens: polite ones wait their turn,
// assertive ones (a win, a loss, a refused column) come first.
enum class Urgency { polite, assertive };

// One sentence of the game's account of itself, and the whole screen in words as it stands
// after it (what a front end reads out when the player asks for the board). With a new board, the
// colour key's words for each digit key in turn ("1 grey", in 320x200 "4 cyan ring"), for a front
// end whose own keys are labelled (the page's touch keys); empty otherwise.
struct Narration {
    std::string_view words;
    Urgency urgency = Urgency::polite;
    std::string_view readOut;
    std::span<const std::string> colorKey{};
};

class RunTimeServices {
public:
    RunTimeServices() = default;
    RunTimeServices(const RunTimeServices&) = delete;
    RunTimeServices& operator=(const RunTimeServices&) = delete;
    RunTimeServices(RunTimeServices&&) = delete;
    RunTimeServices& operator=(RunTimeServices&&) = delete;
    virtual ~RunTimeServices() = default;

    // Every operation may throw RunTimeError (a numbered failure) or ProgramExit (the player
    // closed the window, the script ended, a signal arrived).

    virtual void setDisplayMode(float profileCode) = 0;
    virtual void clearScreen() = 0;
    // Text screen: foreground[, background]. Profiles 12 and 9: foreground (also the default
    // drawing colour). Profile 1: background[, palette].
    virtual void setTextColor(float first, std::optional<float> second) = 0;
    void setTextColor(float first) { setTextColor(first, std::nullopt); }
    void setTextColor(float first, float second) { setTextColor(first, std::optional<float>{second}); }
    virtual void setTextCursor(float row, float column) = 0;
    virtual void printText(std::string_view text, LineEnd end) = 0;
    virtual void printNumber(float value) = 0;

    virtual void setWorldWindow(WorldPoint corner, WorldPoint oppositeCorner) = 0;
    virtual void drawBox(WorldPoint corner, WorldPoint oppositeCorner, float color, BoxStyle style) = 0;
    virtual void drawCircle(WorldPoint centre, float radius, float color) = 0;
    virtual void floodFill(WorldPoint start, float color) = 0;

    // Empty text, one character, or a zero character followed by the scan code. Never waits.
    virtual std::string pollKey() = 0;
    // Waits for one character; an extended key gives its zero now and its scan code next time.
    virtual std::string waitKey() = 0;
    virtual std::string commandTail() = 0;

    virtual float secondsSinceMidnight() = 0;
    // Says what the readings that follow are for: the caller reads the clock, doing nothing
    // else between readings, until clockWaitIsOver(reading, start, seconds). A front end that
    // sleeps between readings may sleep straight to that one; the readings are the same.
    virtual void expectClockPast(float start, float seconds)
    {
        (void)start;
        (void)seconds;
    }
    // Says in words what the screen has just come to show. No call of the machine's: a front end
    // that cannot speak ignores it, and nothing it does may change a pixel, a sample or a reading.
    virtual void narrate(const Narration& narration) { (void)narration; }
    virtual void seedRandom(float seed) = 0;
    virtual float nextRandom() = 0;

    virtual void playMusic(std::string_view musicString) = 0;
    virtual void beep() = 0;
    // The machine's part of the reset before a replay: world window and drawing colours back to
    // their defaults, music stopped and its settings restored. The display mode stays.
    virtual void resetProgramState() = 0;
};

// The test a clock wait makes of each reading, shared by waitSeconds and by the front ends that
// sleep to the reading that passes it. Past midnight the clock starts again at 0: a reading below
// the start is taken as a day later, or the wait would not end for a whole day (a mend, see
// docs/fidelity.md). The end is summed in float at every reading, not once in double: on a clock
// in hundredths that rounding is what makes a 0.1 s wait last 0.11 s, and the title's pace
// depends on it.
inline bool clockWaitIsOver(float reading, float start, float seconds)
{
    constexpr float kSecondsPerDay = 86400.0F;
    const float now = reading < start ? reading + kSecondsPerDay : reading;
    const float end = start + seconds;
    return now > end;
}

} // namespace pwisp
