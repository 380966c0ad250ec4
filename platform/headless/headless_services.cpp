// The headless front end: virtual time in samples, the script stepped at every clock reading and
// key request, and the speaker rendered over exactly the time that passes.
#include "headless_services.h"

#include "ending_signals.h"
#include "headless_front_end.h"
#include "run_time_error.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace pwisp {

namespace {

// Long jumps (a key wait that skips to the end of a script wait) are rendered in pieces.
constexpr std::size_t kChunk_samples = 4800;

} // namespace

HeadlessServices::HeadlessServices(const FrontEndOptions& options)
    : MachineServices(options.accepted, options.commandTail), chunk_(kChunk_samples),
      startClock_centiseconds_(options.startClock_centiseconds), muted_(options.mute)
{
    if (options.script) {
        runner_.emplace(*options.script, machine(), keyboard());
    }
    if (options.wavPath) {
        wav_ = std::make_unique<WavWriter>(*options.wavPath, kSampleRate_hz);
    }
    if (options.narrationPath) {
        narration_ = std::make_unique<NarrationLog>(*options.narrationPath);
    }
}

void HeadlessServices::narrate(const Narration& narration)
{
    if (narration_) {
        narration_->write(peekSecondsSinceMidnight(), narration);
    }
}

double HeadlessServices::elapsed_s() const
{
    return static_cast<double>(elapsed_samples_) / kSampleRate_hz;
}

std::int64_t HeadlessServices::timeOfDay_centiseconds() const
{
    // Whole hundredths only: the PC's clock never showed a part of one.
    const std::int64_t centiseconds = startClock_centiseconds_ + elapsed_samples_ / kCentisecond_samples;
    return centiseconds % kDay_centiseconds;
}

double HeadlessServices::peekSecondsSinceMidnight() const
{
    return static_cast<double>(timeOfDay_centiseconds()) / 100.0;
}

void HeadlessServices::stepScript(ScriptPoint point)
{
    if (runner_) {
        runner_->step(point, elapsed_s());
    }
}

void HeadlessServices::advance(std::int64_t samples)
{
    while (samples > 0) {
        // A signal to end the run ends it here, as a quit would, however long the wait.
        if (const int signal = caughtEndingSignal(); signal != 0) {
            throw ProgramExit(128 + signal);
        }
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(samples, kChunk_samples));
        const std::span<std::int16_t> piece(chunk_.data(), count);
        synth_.render(player(), piece, muted_);
        if (wav_) {
            wav_->append(piece);
        }
        elapsed_samples_ += static_cast<std::int64_t>(count);
        samples -= static_cast<std::int64_t>(count);
    }
}

float HeadlessServices::secondsSinceMidnight()
{
    stepScript(ScriptPoint::clockReading);
    // The reading shows the time the call began; the reading itself takes the millisecond.
    const float seconds = clockSeconds(timeOfDay_centiseconds());
    advance(kMillisecond_samples);
    return seconds;
}

std::string HeadlessServices::pollKey()
{
    stepScript(ScriptPoint::keyPoll);
    if (!runner_ && keyboard().empty()) {
        throw ProgramExit(0);
    }
    std::string key = keyboard().pollKey();
    if (key.empty()) {
        advance(kMillisecond_samples);
    }
    return key;
}

std::string HeadlessServices::waitKey()
{
    for (;;) {
        stepScript(ScriptPoint::keyWait);
        if (!keyboard().empty()) {
            return keyboard().readCharacter();
        }
        // Nothing will be typed before the script's wait ends, so time jumps there. Without a
        // wait in force the runner has already ended the run; the check keeps a loop impossible.
        const std::optional<double> until_s = runner_ ? runner_->waitingUntil_s() : std::nullopt;
        if (!until_s) {
            throw ProgramExit(0);
        }
        const auto until_samples = static_cast<std::int64_t>(std::ceil(*until_s * kSampleRate_hz - 1e-6));
        advance(std::max<std::int64_t>(until_samples - elapsed_samples_, 1));
    }
}

void HeadlessServices::waitForPlayer()
{
    advance(kMillisecond_samples);
}

void HeadlessServices::finishOutputs()
{
    if (wav_) {
        wav_->finish();
    }
}

std::unique_ptr<HeadlessServices> makeHeadlessServices(const FrontEndOptions& options)
{
    return std::make_unique<HeadlessServices>(options);
}

} // namespace pwisp
