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
#include <string>

namespace pwisp {

class MachineServices : public RunTimeServices {
public:
    MachineServices(AcceptedProfiles accepted, std::string commandTail);

    void setDisplayMode(float profileCode) override { machine_.setDisplayMode(profileCode); }
    void clearScreen() override { machine_.clearScreen(); }
    void setTextColor(float first, std::optional<float> second) override { machine_.setTextColor(first, second); }
    using RunTimeServices::setTextColor;
    void setTextCursor(float row, float column) override { machine_.setTextCursor(row, column); }
    void printText(std::string_view text, LineEnd end) override { machine_.printText(text, end); }
    void printNumber(float value) override { machine_.printNumber(value); }
    void setWorldWindow(WorldPoint corner, WorldPoint oppositeCorner) override
    {
        machine_.setWorldWindow(corner, oppositeCorner);
    }
    void drawBox(WorldPoint corner, WorldPoint oppositeCorner, float color, BoxStyle style) override
    {
        machine_.drawBox(corner, oppositeCorner, color, style);
    }
    void drawCircle(WorldPoint centre, float radius, float color) override
    {
        machine_.drawCircle(centre, radius, color);
    }
    void floodFill(WorldPoint start, float color) override { machine_.floodFill(start, color); }

    std::string commandTail() override { return commandTail_; }
    void seedRandom(float seed) override { random_.seed(seed); }
    float nextRandom() override { return random_.next(); }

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
    // Runs action with the player's tick held off (the audio thread's lock in the window).
    virtual void withTickHeldOff(const std::function<void()>& action) { action(); }
    // Called while playMusic or beep wait for the player: let time pass until it has moved on.
    virtual void waitForPlayer() = 0;

    MusicPlayer& player() { return player_; }

private:
    bool playerRunning();

    Machine machine_;
    KeyboardBuffer keyboard_;
    RandomSource random_;
    MusicPlayer player_;
    MusicState musicState_;
    std::string commandTail_;
};

} // namespace pwisp
