// The part of RunTimeServices that every front end shares: screen and drawing on the machine
// model, the command tail, random numbers, and the music player with its queue. A front end
// derives from it and supplies keys, the clock, and the waiting.
#pragma once

#include "keyboard_buffer.h"
#include "machine.h"
#include "music_player.h"
#include "music_string.h"
#include "random_source.h"
#include "run_time_services.h"

#include <functional>
#include <optional>
#include <string>

namespace pwisp {

class MachineServices : public RunTimeServices {
public:
    MachineServices(AcceptedProfiles accepted, std::string commandTail);

    void setDisplayMode(float profileCode) override
    {
        machine_.setDisplayMode(profileCode);
        drawn();
    }
    void clearScreen() override
    {
        machine_.clearScreen();
        drawn();
    }
    void setTextColor(float first, std::optional<float> second) override { machine_.setTextColor(first, second); }
    using RunTimeServices::setTextColor;
    void setTextCursor(float row, float column) override { machine_.setTextCursor(row, column); }
    void printText(std::string_view text, LineEnd end) override
    {
        machine_.printText(text, end);
        drawn();
    }
    void printNumber(float value) override
    {
        machine_.printNumber(value);
        drawn();
    }
    void setWorldWindow(WorldPoint corner, WorldPoint oppositeCorner) override
    {
        machine_.setWorldWindow(corner, oppositeCorner);
    }
    void drawBox(WorldPoint corner, WorldPoint oppositeCorner, float color, BoxStyle style) override
    {
        machine_.drawBox(corner, oppositeCorner, color, style);
        drawn();
    }
    void drawCircle(WorldPoint centre, float radius, float color) override
    {
        machine_.drawCircle(centre, radius, color);
        drawn();
    }
    void floodFill(WorldPoint start, float color) override
    {
        machine_.floodFill(start, color);
        drawn();
    }

    std::string commandTail() override { return commandTail_; }
    void seedRandom(float seed) override { random_.seed(seed); }
    float nextRandom() override { return random_.next(); }

    // Remembered for clockReadingGoesOut and hundredthsToClockWaitEnd.
    void expectClockPast(float start, float seconds) override { clockWait_ = ClockWait{start, seconds}; }

    void playMusic(std::string_view musicString) override;
    void beep() override;
    void resetProgramState() override;

    const Machine& machine() const { return machine_; }
    Machine& machine() { return machine_; }
    KeyboardBuffer& keyboard() { return keyboard_; }
    const MusicState& musicState() const { return musicState_; }

    // The time of day now, in seconds, read without any side effect (for traces).
    virtual double peekSecondsSinceMidnight() const = 0;

    // Leading blanks removed, a to z in capitals.
    static std::string normaliseCommandTail(std::string_view words);

protected:
    // After each call that draws (a mode set, a clear, text, a box, a circle, a fill): for a
    // front end whose thread is also the one that shows the picture and takes the keys (the
    // page's), a place to give that thread back during a long stretch of drawing.
    virtual void drawn() {}
    // Runs action with the player's tick held off (the audio thread's lock in the window).
    virtual void withTickHeldOff(const std::function<void()>& action) { action(); }
    // Called while playMusic or beep wait for the player: let time pass until it has moved on.
    virtual void waitForPlayer() = 0;
    // Each change the game makes to the player, as it is made (inside withTickHeldOff): for a
    // front end that keeps a copy of the player where its tones are made (the page's audio
    // worklet). entry is the appended one; a start of a running player is passed on too.
    enum class PlayerChange : std::uint8_t { append, start, stop };
    virtual void playerChanged(PlayerChange /*change*/, const MusicEntry& /*entry*/) {}

    MusicPlayer& player() { return player_; }

    // For a front end whose clock is the time of day in hundredths and which sleeps while the
    // game spins on it. The reading the game gets of a hundredth:
    static float clockSeconds(long long centiseconds);
    // Whether a reading of this hundredth goes back to the game now. A new hundredth does, and so
    // does the first reading again of one already given: a wait's first reading follows other
    // work (the last wait, a frame drawn) and on the PC still reads the hundredth the last wait
    // ended in, so holding it back would make every wait a hundredth long. Only a reading again
    // of a value the game has just read twice does not: the game is spinning, and the front end
    // may sleep to the next hundredth.
    bool clockReadingGoesOut(long long centiseconds);
    // While the game spins in a clock wait it announced (expectClockPast), the hundredths from
    // this one to the reading that ends the wait, at most a couple of seconds ahead; the readings
    // between would only be read and let go, so the front end may sleep straight to it.
    std::optional<long long> hundredthsToClockWaitEnd(long long centiseconds) const;

private:
    bool playerRunning();
    // With the tick held off.
    void startPlayer();

    Machine machine_;
    KeyboardBuffer keyboard_;
    RandomSource random_;
    MusicPlayer player_;
    MusicState musicState_;
    std::string commandTail_;
    std::optional<long long> lastCentiseconds_;
    bool readAgain_ = false; // the last reading gave lastCentiseconds_ a second time
    struct ClockWait {
        float start = 0.0F;
        float seconds = 0.0F;
    };
    std::optional<ClockWait> clockWait_;
};

} // namespace pwisp
