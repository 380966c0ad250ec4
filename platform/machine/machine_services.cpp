// The services every front end shares: the command tail, and playMusic, beep and the reset,
// which feed the music queue while the front end's tick drains it.
//
// The queue has one producer (these services, on the game's thread) and one consumer (the player
// tick). Every touch of the player here goes through withTickHeldOff: the window front end holds
// its audio device lock there, the lock its audio callback runs under, so the tick never sees
// half an entry and the player needs no locking of its own. The headless front end ticks from
// the game's own thread and holds nothing.
#include "machine_services.h"

#include "music_timing.h"
#include "run_time_error.h"

namespace pwisp {

namespace {

constexpr std::uint16_t kBeep_hz = 800;
// A quarter of a second of player ticks, to the nearest tick (146).
constexpr std::uint16_t kBeepTicks =
    static_cast<std::uint16_t>((kIntervalCounterClock_hz / 4 + kCyclesPerPlayerTick / 2) / kCyclesPerPlayerTick);

} // namespace

MachineServices::MachineServices(AcceptedProfiles accepted, std::string commandTail)
    : machine_(accepted), commandTail_(normaliseCommandTail(commandTail))
{
}

std::string MachineServices::normaliseCommandTail(std::string_view words)
{
    // Blanks only: a tab is part of the tail, so a tab and EGA force nothing.
    const std::size_t first = words.find_first_not_of(' ');
    std::string tail(first == std::string_view::npos ? std::string_view{} : words.substr(first));
    for (char& c : tail) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return tail;
}

float MachineServices::clockSeconds(long long centiseconds)
{
    return static_cast<float>(static_cast<double>(centiseconds) / 100.0);
}

bool MachineServices::clockReadingGoesOut(long long centiseconds)
{
    const bool seen = centiseconds == lastCentiseconds_;
    if (seen && readAgain_) {
        return false;
    }
    readAgain_ = seen;
    lastCentiseconds_ = centiseconds;
    if (clockWait_ && clockWaitIsOver(clockSeconds(centiseconds), clockWait_->start, clockWait_->seconds)) {
        clockWait_.reset();
    }
    return true;
}

std::optional<long long> MachineServices::hundredthsToClockWaitEnd(long long centiseconds) const
{
    constexpr long long kSearch_centiseconds = 200;
    constexpr long long kDay_centiseconds = 8'640'000;
    if (!clockWait_) {
        return std::nullopt;
    }
    long long ahead = 1;
    while (ahead < kSearch_centiseconds && !clockWaitIsOver(clockSeconds((centiseconds + ahead) % kDay_centiseconds),
                                                            clockWait_->start, clockWait_->seconds)) {
        ++ahead;
    }
    return ahead;
}

bool MachineServices::playerRunning()
{
    bool running = false;
    withTickHeldOff([&] { running = player_.running(); });
    return running;
}

void MachineServices::startPlayer()
{
    player_.start();
    playerChanged(PlayerChange::start, MusicEntry{});
}

void MachineServices::playMusic(std::string_view musicString)
{
    bool queuedAny = false;
    const auto append = [&](const MusicEntry& entry) {
        // A full queue is no error: set the player going and let it make room. The entry is
        // appended exactly once, when it fits, and reading goes on from the same command.
        for (;;) {
            bool added = false;
            withTickHeldOff([&] {
                added = player_.tryAppend(entry);
                if (added) {
                    playerChanged(PlayerChange::append, entry);
                } else {
                    startPlayer();
                }
            });
            if (added) {
                break;
            }
            waitForPlayer();
        }
        queuedAny = true;
    };

    try {
        readMusicString(musicString, musicState_, append);
    } catch (const MusicStringError&) {
        // What the string queued before its fault is played, as if the string had ended there:
        // an idle player with entries in its queue would only sound them in front of whatever
        // comes next, and a beep waiting for silence would not wait for them.
        if (queuedAny) {
            withTickHeldOff([&] { startPlayer(); });
        }
        throw RunTimeError(kIllegalFunctionCall);
    }
    if (queuedAny) {
        withTickHeldOff([&] { startPlayer(); });
    }
    if (!musicState_.background) {
        while (playerRunning()) {
            waitForPlayer();
        }
    }
}

void MachineServices::beep()
{
    // A beep asked for during a tune comes after the tune: it joins the same queue (kept on
    // purpose: docs/fidelity.md).
    while (playerRunning()) {
        waitForPlayer();
    }
    withTickHeldOff([&] {
        // The player is idle, so its queue is empty and the entry fits.
        const MusicEntry beep{MusicEntryKind::sound, kBeepTicks, kBeep_hz};
        player_.tryAppend(beep);
        playerChanged(PlayerChange::append, beep);
        startPlayer();
    });
}

void MachineServices::resetProgramState()
{
    withTickHeldOff([&] {
        player_.stop();
        playerChanged(PlayerChange::stop, MusicEntry{});
    });
    musicState_ = MusicState{};
    machine_.resetDrawingState();
}

} // namespace pwisp
