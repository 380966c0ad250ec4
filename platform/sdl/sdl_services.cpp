// The window front end's waits, clock and event handling, and makeSdlServices.
#include "sdl_services.h"

#include "run_time_error.h"
#include "sdl_front_end.h"
#include "sdl_keys.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <thread>
#include <utility>

namespace pwisp {

namespace {

constexpr auto kClockSpinPumpInterval = std::chrono::milliseconds(40);

// A key wait sleeps on the display connection: a key, a close or any other event from the
// display wakes it at once, and so do SIGINT, SIGTERM and SIGHUP, so a key is not held back at all
// and an idle key wait needs no wake-up of its own. It wakes by itself only while the sound needs
// the game thread (kEmptyPollWait_ms in the game's key loop, kLongestWait_ms in waitKey: to close
// the audio device once silent, or to keep the music's time without one), for a script's next
// step, and once in kQuietWait_ms as a safety net.
constexpr int kEmptyPollWait_ms = 50;
constexpr int kLongestWait_ms = 100;
constexpr int kQuietWait_ms = 1000;
constexpr int kScriptWait_ms = 10;
// How often a wait for the music player (room in its queue, the end of a tune) looks again.
constexpr int kPlayerWait_ms = 10;

// Wakes this far into the hundredth it sleeps to, so that the reading is surely in it.
constexpr auto kPastTheHundredth = std::chrono::microseconds(20);

struct ClockReading {
    long long centiseconds = 0; // since local midnight
    std::chrono::microseconds toNextHundredth{0};
};

ClockReading readClock(LocalSecond& last)
{
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t whole = system_clock::to_time_t(now);
    // to_time_t may round on some libraries; keep the fraction within [0, 1 s).
    auto fraction = duration_cast<microseconds>(now - system_clock::from_time_t(whole));
    std::time_t second = whole;
    if (fraction < microseconds{0}) {
        fraction += seconds{1};
        --second;
    }
    if (second != last.second) {
        std::tm local{};
        localtime_r(&second, &local);
        last.second = second;
        last.secondOfDay = local.tm_hour * 3600LL + local.tm_min * 60LL + std::min(local.tm_sec, 59);
    }
    const long long hundredth = fraction.count() / 10'000;
    ClockReading reading;
    reading.centiseconds = last.secondOfDay * 100 + hundredth;
    reading.toNextHundredth = microseconds{10'000 - fraction.count() % 10'000};
    return reading;
}

WindowSettings windowSettings(const FrontEndOptions& options)
{
    WindowSettings settings;
    settings.fullscreen = options.fullscreen;
    settings.scale = options.scale;
    settings.muted = options.mute;
    settings.fourByThree = options.fourByThree;
    settings.scaling = options.scaling;
    return settings;
}

} // namespace

SdlServices::SdlSession::~SdlSession()
{
    if (leaveAudioRunning || SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        // A device or a helper left to the end of the process (SdlAudio::shutDown): quitting the
        // audio subsystem would wait for them after all.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    SDL_Quit();
}

SdlServices::SdlServices(const FrontEndOptions& options)
    : MachineServices(options.accepted, options.commandTail), window_(windowSettings(options)),
      audio_(player(), options.mute, timing_ ? &timing_->audio() : nullptr)
{
    if (options.script) {
        script_.emplace(*options.script, machine(), keyboard());
    }
    if (options.speak) {
        const EndingSignalsHeldOff signalsStayWithTheGameThread;
        speech_ = std::make_unique<SpeechService>([](const std::string& problem) {
            std::cerr << "pwisp: --speak: " << problem << "; going on without speech\n";
        });
    }
    if (timing_) {
        int width_px = 0;
        int height_px = 0;
        window_.outputSize(width_px, height_px);
        timing_->renderer(width_px, height_px);
    }
}

void SdlServices::narrate(const Narration& narration)
{
    readOut_ = narration.readOut;
    if (speech_) {
        // The first sentence after the game took a key answers it: a key typed ahead (during the
        // title, or on a page) moves the player past what was said since it was pressed.
        if (std::exchange(keyTaken_, false)) {
            speech_->hush();
        }
        speech_->say(narration.words, narration.urgency);
    }
}

void SdlServices::hushForKey()
{
    // A key cuts the account short, as a screen reader's does, even while the game has still to
    // take it (the title, the end's message).
    if (speech_) {
        speech_->hush();
    }
}

SdlServices::~SdlServices()
{
    // The callback must be done with the player before anything of it goes away.
    session_.leaveAudioRunning = audio_.shutDown();
}

std::optional<double> SdlServices::scriptWaitLeft_s() const
{
    if (!script_) {
        return std::nullopt;
    }
    const std::optional<double> until_s = script_->waitingUntil_s();
    if (!until_s) {
        return std::nullopt;
    }
    return *until_s - runTime_s();
}

double SdlServices::runTime_s() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
}

void SdlServices::pumpEvents()
{
    if (HangUpEndsTheWindow::hungUp()) {
        throw ProgramExit(0);
    }
    // One pump, then the queue drained without pumping again for every event.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (event.type) {
        case SDL_QUIT:
            // Closing the window, or SIGINT/SIGTERM, which SDL turns into this event (SIGHUP is
            // looked at above).
            throw ProgramExit(0);
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                window_.requestRedraw();
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN: {
            if (timing_ && event.key.repeat == 0) {
                timing_->keyEvent(static_cast<int>(event.key.keysym.scancode));
            }
            const KeyDown down = translateKeyDown(event.key.keysym, event.key.repeat != 0);
            switch (down.action) {
            case KeyAction::deliver:
                keyboard().push(down.key);
                hushForKey();
                break;
            case KeyAction::toggleFullscreen:
                window_.toggleFullscreen();
                break;
            case KeyAction::toggleMute:
                audio_.setMuted(!audio_.muted());
                window_.showMuted(audio_.muted());
                break;
            case KeyAction::readBoard:
                if (speech_) {
                    speech_->sayInstead(readOut_);
                }
                break;
            case KeyAction::none:
                break;
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (const KeyStroke key : translateText(event.text.text)) {
                keyboard().push(key);
                hushForKey();
            }
            break;
        default:
            break;
        }
    }
    audio_.attend();
}

void SdlServices::stepScript(ScriptPoint point)
{
    if (script_) {
        script_->step(point, runTime_s());
    }
}

void SdlServices::attend(ScriptPoint point)
{
    pumpEvents();
    stepScript(point);
    present();
}

void SdlServices::present()
{
    if (!timing_) {
        if (window_.presentIfChanged(machine()) != Presented::nothing) {
            audio_.lookForDevice();
        }
        return;
    }
    const std::uint64_t fullRedraws = window_.counts().fullRedraws;
    const std::int64_t wall0_ns = TimingLog::now_ns();
    const std::int64_t cpu0_ns = TimingLog::threadCpu_ns();
    const Presented presented = window_.presentIfChanged(machine());
    if (presented != Presented::nothing) {
        timing_->presented(presented == Presented::newPicture, window_.counts().fullRedraws != fullRedraws,
                           TimingLog::now_ns() - wall0_ns, TimingLog::threadCpu_ns() - cpu0_ns);
        audio_.lookForDevice();
    }
}

void SdlServices::idle(int timeout_ms)
{
    // Events stay queued for the next pump; only the waiting matters here.
    displayWait_.wait(timeout_ms);
}

int SdlServices::keyWaitSleep_ms(int busy_ms) const
{
    int sleep_ms = audio_.needsAttention() ? busy_ms : kQuietWait_ms;
    if (script_) {
        if (const std::optional<double> left_s = scriptWaitLeft_s()) {
            sleep_ms = static_cast<int>(std::clamp(std::ceil(*left_s * 1000.0), 1.0, static_cast<double>(sleep_ms)));
        } else {
            sleep_ms = std::min(sleep_ms, kScriptWait_ms);
        }
    }
    return sleep_ms;
}

std::string SdlServices::pollKey()
{
    attend(ScriptPoint::keyPoll);
    std::string key = keyboard().pollKey();
    if (key.empty()) {
        // The game's key loop polls without pause; sleeping here a little at a time keeps it off
        // the CPU, and the key that ends the sleep is read in this same call.
        idle(keyWaitSleep_ms(kEmptyPollWait_ms));
        attend(ScriptPoint::keyPoll);
        key = keyboard().pollKey();
    }
    keyTaken_ = keyTaken_ || !key.empty();
    return key;
}

std::string SdlServices::waitKey()
{
    for (;;) {
        attend(ScriptPoint::keyWait);
        if (!keyboard().empty()) {
            keyTaken_ = true;
            return keyboard().readCharacter();
        }
        idle(keyWaitSleep_ms(kLongestWait_ms));
    }
}

float SdlServices::secondsSinceMidnight()
{
    for (;;) {
        // A spin reads the clock every hundredth; pumping the display connection that often
        // costs more than the rest of the wake-up, and a close is still seen within the interval.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastClockPump_ >= kClockSpinPumpInterval) {
            lastClockPump_ = now;
            pumpEvents();
        }
        stepScript(ScriptPoint::clockReading);
        present();
        const ClockReading reading = readClock(localSecond_);
        if (clockReadingGoesOut(reading.centiseconds)) {
            return clockSeconds(reading.centiseconds);
        }
        if (const std::optional<long long> ahead = hundredthsToClockWaitEnd(reading.centiseconds)) {
            // The display connection and the ending signals still wake the sleep at once.
            sleepToClockWaitEnd(*ahead, reading.toNextHundredth);
            lastClockPump_ = {};
            continue;
        }
        // Read again: the game spins on a value it has seen, which it would read until the
        // hundredth changes, so sleep until it does. A plain sleep, not a wait for events: the
        // next reading pumps them anyway, a hundredth later, and each pump costs a round of
        // reads on the display connection.
        std::this_thread::sleep_for(reading.toNextHundredth);
    }
}

void SdlServices::sleepToClockWaitEnd(long long ahead, std::chrono::microseconds toNextHundredth)
{
    auto sleep = std::chrono::duration_cast<std::chrono::microseconds>(
        toNextHundredth + std::chrono::milliseconds(10) * (ahead - 1) + kPastTheHundredth);
    if (!displayWait_.wakesOnSignals()) {
        // SDL's own wait sleeps through a signal: look at the events as often as the spin does.
        sleep = std::min<std::chrono::microseconds>(sleep, kClockSpinPumpInterval);
    }
    // At a clock reading a script moves on only when its wait is over (keys it typed wait for
    // the game to ask for them).
    if (const std::optional<double> left_s = scriptWaitLeft_s()) {
        const auto left = std::chrono::microseconds(static_cast<long long>(*left_s * 1e6));
        sleep = std::clamp(left, std::chrono::microseconds{1}, sleep);
    }
    displayWait_.wait(sleep);
}

double SdlServices::peekSecondsSinceMidnight() const
{
    LocalSecond uncached;
    return static_cast<double>(readClock(uncached).centiseconds) / 100.0;
}

void SdlServices::withTickHeldOff(const std::function<void()>& action)
{
    audio_.withTickHeldOff(action);
}

void SdlServices::waitForPlayer()
{
    pumpEvents();
    present();
    // The queue holds many notes and the device a buffer or more beyond them, so the player
    // moving on is looked at every few milliseconds, not every one: a tune longer than the
    // queue would otherwise wake the game thread at every one while it waits for room.
    idle(kPlayerWait_ms);
}

std::unique_ptr<MachineServices> makeSdlServices(const FrontEndOptions& options)
{
    return std::make_unique<SdlServices>(options);
}

} // namespace pwisp
