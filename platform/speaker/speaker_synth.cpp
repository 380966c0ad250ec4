// The tone generator: a square wave whose edges are band-limited steps (a windowed-sinc step
// spread over 16 samples), ticked by the player on an exact integer clock, faded in and out.
#include "speaker_synth.h"

#include "music_timing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pwisp {

namespace {

// One player tick is due every 48000 * 2048 / 1193180 samples. The clock counts in units of
// 1/48000 of a counter cycle, where a sample and a tick are both whole (1193180 and 48000 * 2048
// units), so every tick stays on its exact sample however long the music runs.
constexpr std::int64_t kScaledCyclesPerSample = kIntervalCounterClock_hz;
constexpr std::int64_t kScaledCyclesPerTick = std::int64_t{kSampleRate_hz} * kCyclesPerPlayerTick;

// The square's flat level; the ripple of the band-limited edges peaks about 15 % above it, near
// 8192, a quarter of full scale.
constexpr double kSquareLevel = 7168.0;
// 0.5 ms from silence to full level: short enough to keep a 15-tick gap clearly silent, long
// enough that the start and end of a tone are not heard as clicks.
constexpr double kRampStep = 1.0 / 24.0;

constexpr int kStepsPerSample = 64;
constexpr int kStepTableSize = 2 * SpeakerSynth::kEdgeReach * kStepsPerSample + 1;
// 17.3 kHz: the Blackman window's transition band then ends near 24 kHz, so the harmonics
// above it that would fold back below 24 kHz are 90 dB down.
constexpr double kStepCutoff = 0.36;

// The band-limited unit step from kEdgeReach samples before the edge to kEdgeReach after: the running sum
// of a Blackman-windowed sinc, normalised to rise from 0 to 1.
struct StepTable {
    std::array<double, kStepTableSize> rise{};

    StepTable()
    {
        std::array<double, kStepTableSize> impulse{};
        double total = 0.0;
        for (int i = 0; i < kStepTableSize; ++i) {
            const double x = static_cast<double>(i) / kStepsPerSample - SpeakerSynth::kEdgeReach;
            const double sinc = x == 0.0 ? 2.0 * kStepCutoff
                                         : std::sin(2.0 * std::numbers::pi * kStepCutoff * x) / (std::numbers::pi * x);
            const double w = static_cast<double>(i) / (kStepTableSize - 1);
            const double window =
                0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * w) + 0.08 * std::cos(4.0 * std::numbers::pi * w);
            impulse[static_cast<std::size_t>(i)] = sinc * window;
            total += sinc * window;
        }
        double sum = 0.0;
        for (std::size_t i = 0; i < impulse.size(); ++i) {
            sum += impulse[i];
            // Half the current impulse sample: the step is centred on its middle entry.
            rise[i] = (sum - impulse[i] / 2.0) / total;
        }
    }

    // The band-limited step minus the ideal one at x samples after the edge. The ideal jump is
    // taken off after interpolating, because interpolating across it would smear it.
    double residual(double x) const
    {
        const double position = (x + SpeakerSynth::kEdgeReach) * kStepsPerSample;
        if (position <= 0.0 || position >= kStepTableSize - 1) {
            return 0.0;
        }
        const auto index = static_cast<std::size_t>(position);
        const double fraction = position - static_cast<double>(index);
        const double smooth = rise[index] + (rise[index + 1] - rise[index]) * fraction;
        return smooth - (x >= 0.0 ? 1.0 : 0.0);
    }
};

const StepTable& stepTable()
{
    static const StepTable table;
    return table;
}

} // namespace

SpeakerSynth::SpeakerSynth()
{
    // The table is built by the first synth made, on the thread that makes it, so that an audio
    // callback never pays for the sines.
    stepTable();
}

void SpeakerSynth::addEdge(double edgeOffset, double height)
{
    const StepTable& table = stepTable();
    // Samples from kEdgeReach before the sample being made to kEdgeReach - 1 after it are pending.
    for (int m = -kEdgeReach; m < kEdgeReach; ++m) {
        const auto slot = static_cast<std::size_t>(static_cast<int>(now_ + kPending) + m) % kPending;
        pending_[slot] += height * table.residual(static_cast<double>(m) + edgeOffset);
    }
}

void SpeakerSynth::advanceClock(MusicPlayer& player)
{
    tickAccumulator_ += kScaledCyclesPerSample;
    if (tickAccumulator_ >= kScaledCyclesPerTick) {
        tickAccumulator_ -= kScaledCyclesPerTick;
        player.tick();
    }
}

void SpeakerSynth::render(MusicPlayer& player, std::span<std::int16_t> out, bool muted)
{
    static_assert(kPending >= 2 * kEdgeReach + 1);
    if (muted) {
        // Unmuting later starts from silence, with the usual ramp.
        reset();
        for (std::int16_t& sample : out) {
            advanceClock(player);
            sample = 0;
        }
        return;
    }
    for (std::int16_t& sample : out) {
        advanceClock(player);

        const std::uint16_t speaker_hz = player.speakerFrequency_hz();
        if (speaker_hz != 0) {
            frequency_hz_ = speaker_hz;
        }
        const double target = speaker_hz != 0 ? 1.0 : 0.0;
        level_ = level_ < target ? std::min(target, level_ + kRampStep) : std::max(target, level_ - kRampStep);

        if (level_ > 0.0) {
            // The phase runs on through changes of frequency, so a new note joins without a jump.
            const double step = frequency_hz_ / kSampleRate_hz;
            const double previous = phase_;
            phase_ += step;
            if (previous < 0.5 && phase_ >= 0.5) {
                addEdge((phase_ - 0.5) / step, -2.0 * level_);
            }
            if (phase_ >= 1.0) {
                phase_ -= 1.0;
                addEdge(phase_ / step, 2.0 * level_);
            }
            pending_[now_] += phase_ < 0.5 ? level_ : -level_;
        }

        const std::size_t leaving = (now_ + kPending - kEdgeReach) % kPending;
        const double value = std::clamp(std::round(pending_[leaving] * kSquareLevel), -32768.0, 32767.0);
        sample = static_cast<std::int16_t>(value);
        pending_[leaving] = 0.0;
        now_ = (now_ + 1) % kPending;
    }
}

void SpeakerSynth::alignClock(std::int64_t samples)
{
    // After n samples the accumulator has gained n * kScaledCyclesPerSample and given up one
    // kScaledCyclesPerTick for every tick.
    tickAccumulator_ = (samples % kScaledCyclesPerTick) * kScaledCyclesPerSample % kScaledCyclesPerTick;
}

void PlayerClock::advance(MusicPlayer& player, std::int64_t samples)
{
    // From tick to tick rather than sample by sample: the tick falls on the first sample that
    // takes the accumulator to a whole tick, as in SpeakerSynth::advanceClock.
    while (samples > 0) {
        const std::int64_t toTick_samples =
            (kScaledCyclesPerTick - accumulator_ + kScaledCyclesPerSample - 1) / kScaledCyclesPerSample;
        if (samples < toTick_samples) {
            accumulator_ += samples * kScaledCyclesPerSample;
            return;
        }
        accumulator_ += toTick_samples * kScaledCyclesPerSample - kScaledCyclesPerTick;
        samples -= toTick_samples;
        player.tick();
    }
}

void SpeakerSynth::reset()
{
    phase_ = 0.0;
    level_ = 0.0;
    frequency_hz_ = 0.0;
    pending_.fill(0.0);
}

} // namespace pwisp
