// The window front end's services: the shared machine model shown in an SDL window, keys from
// SDL events, the time of day from the system clock, and the speaker on an SDL audio device.
#pragma once

#include "display_wait.h"
#include "front_end_options.h"
#include "machine_services.h"
#include "script_runner.h"
#include "sdl_audio.h"
#include "sdl_window.h"
#include "speech_service.h"
#include "timing_log.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pwisp {

// The local time of day of the whole second last read: a clock spin reads the clock a hundred
// times a second, and the time-zone lookup would otherwise be most of each reading's work.
struct LocalSecond {
    std::time_t second = -1;
    long long secondOfDay = 0;
};

class SdlServices final : public MachineServices {
public:
    // Throws DisplayUnavailable when no window can be opened.
    explicit SdlServices(const FrontEndOptions& options);
    ~SdlServices() override;

    std::string pollKey() override;
    std::string waitKey() override;
    float secondsSinceMidnight() override;
    double peekSecondsSinceMidnight() const override;
    // Spoken with --speak; the read-out is kept for F2.
    void narrate(const Narration& narration) override;

    const PresentCounts& presentCounts() const { return window_.counts(); }

protected:
    void withTickHeldOff(const std::function<void()>& action) override;
    void waitForPlayer() override;

private:
    // Quits SDL after everything else of the window front end has gone.
    struct SdlSession {
        SdlSession() = default;
        // A helper of the audio device is still inside SDL: quitting SDL would pull its
        // subsystem away from under it.
        bool leaveAudioRunning = false;
        SdlSession(const SdlSession&) = delete;
        SdlSession& operator=(const SdlSession&) = delete;
        ~SdlSession();
    };

    // Handles every waiting event; throws ProgramExit(0) when the window was closed.
    void pumpEvents();
    // A key for the game came in: the speech is hushed.
    void hushForKey();
    void stepScript(ScriptPoint point);
    // Events, script and picture: what every service call that may wait does first.
    void attend(ScriptPoint point);
    void present();
    // Gives the CPU away until an event arrives, a signal ends the program, or timeout_ms pass.
    void idle(int timeout_ms);
    // Sleeps the given hundredths ahead (toNextHundredth to the first of them), to the reading
    // that ends the clock wait, or less when something else is due sooner.
    void sleepToClockWaitEnd(long long ahead, std::chrono::microseconds toNextHundredth);
    // How long a key wait may sleep: busy_ms while the sound needs looking after, until the
    // script's next step when a script runs, else only the safety net's long sleep.
    int keyWaitSleep_ms(int busy_ms) const;
    double runTime_s() const;
    // The time until the script's current wait is over, while it waits.
    std::optional<double> scriptWaitLeft_s() const;

    // First in, last out: the audio callback writes to it until the device is closed.
    std::unique_ptr<TimingLog> timing_ = TimingLog::fromEnvironment();
    SdlSession session_;
    SdlWindow window_;
    DisplayWait displayWait_{window_.sdlWindow()};
    HangUpEndsTheWindow hangUp_;
    SdlAudio audio_;
    std::optional<ScriptRunner> script_;
    std::chrono::steady_clock::time_point runStart_ = std::chrono::steady_clock::now();
    LocalSecond localSecond_;
    std::unique_ptr<SpeechService> speech_; // with --speak
    std::string readOut_;
    // The game has taken a key since the last sentence of its account.
    bool keyTaken_ = false;
    // When the clock spin last pumped events (it pumps only every few hundredths).
    std::chrono::steady_clock::time_point lastClockPump_{};
};

} // namespace pwisp
