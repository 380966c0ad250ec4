// The tone generator measured from its samples with the WAV probe's analysis: frequencies,
// segment lengths in ticks, level, DC, fades sample by sample, a sound cut across renders,
// aliasing, the exact tick clock.
#include "music_string.h"
#include "music_timing.h"
#include "speaker_synth.h"
#include "wav_probe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace pwisp {
namespace {

namespace probe = wav_probe;

// An odd chunk size, so ticks and edges fall across the ends of render calls.
constexpr std::size_t kChunk = 479;

// Pairs one player with the synth that ticks it and turns it into samples, both fresh for each
// test. A test queues its entries first and then calls play(), which starts the player and adds
// nothing more, so the whole tune has to fit in the player's queue.
class SynthFixture : public testing::Test {
protected:
    void queue(std::string_view musicString)
    {
        // The state is new on each call, so octave, tempo and note length set by one string do not
        // carry over to the next.
        MusicState state;
        readMusicString(musicString, state, [&](const MusicEntry& e) { ASSERT_TRUE(player.tryAppend(e)); });
    }
    void queue(MusicEntry entry) { ASSERT_TRUE(player.tryAppend(entry)); }

    // Plays the queue to its end and a little silence after it.
    std::vector<std::int16_t> play()
    {
        std::vector<std::int16_t> samples;
        std::vector<std::int16_t> chunk(kChunk);
        player.start();
        // Counts samples from the chunk in which the player stops. With chunks of 479, eleven are
        // needed to reach 4800 (11 * 479 = 5269), so a stretch of silence follows the last entry
        // for the segment finder to close the last tone against.
        std::size_t after = 0;
        while (after < 4800) {
            synth.render(player, chunk);
            samples.insert(samples.end(), chunk.begin(), chunk.end());
            after += player.running() ? 0 : kChunk;
        }
        return samples;
    }

    MusicPlayer player;
    SpeakerSynth synth;
};

// Drops the silent segments, so a test can count and measure notes without regard to the lead-in,
// gaps and tail.
std::vector<probe::Segment> tones(const std::vector<probe::Segment>& segments)
{
    std::vector<probe::Segment> found;
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(found),
                 [](const probe::Segment& s) { return s.tone; });
    return found;
}

class ToneFrequency : public SynthFixture, public testing::WithParamInterface<std::uint16_t> {};

// 292 ticks at 1193180 / 2048, about 582.6 ticks a second, make 0.501 s. The tolerance scales with
// the pitch: 0.0065 Hz at 65 Hz, 0.79 Hz at 7902 Hz. The length may be off by one tick, about 82
// samples.
TEST_P(ToneFrequency, IsWithinAHundredthOfAPercentOverHalfASecond)
{
    const std::uint16_t frequency_hz = GetParam();
    queue({MusicEntryKind::sound, 292, frequency_hz}); // about 0.5 s
    const auto samples = play();
    const auto found = tones(probe::findSegments(samples, kSampleRate_hz));
    ASSERT_EQ(found.size(), 1U);
    EXPECT_NEAR(found[0].frequency_hz, frequency_hz, frequency_hz * 1e-4);
    EXPECT_NEAR(probe::samplesToTicks(found[0].sampleCount, kSampleRate_hz), 292.0, 1.0);
}

// Each pitch becomes a test of its own, with the number as the end of its name, so a failure shows
// which pitch it was.
INSTANTIATE_TEST_SUITE_P(Pitches, ToneFrequency, testing::Values(65, 262, 440, 699, 1976, 4186, 7902),
                         ::testing::PrintToStringParamName());

TEST_F(SynthFixture, SegmentsOfATuneLastTheirTicks)
{
    queue("MB MN T150 o2 L8 A L4 C L1 E");
    const auto segments = probe::findSegments(play(), kSampleRate_hz);
    // Leading silence (up to the first tick), then the three notes with their gaps.
    ASSERT_EQ(segments.size(), 7U);
    struct Expected {
        bool tone;
        double ticks;
        double frequency_hz;
    };
    // A note and its gap share the note's length, seven eighths sounding under MN: the eighth note
    // is 105 + 15 = 120 ticks, the quarter 210 + 30 = 240, the whole note 840 of 960. The last gap
    // is left out because it runs on into the silence that play() adds, which makes the seventh
    // segment.
    const std::vector<Expected> expected{
        {true, 105, 440}, {false, 15, 0}, {true, 210, 262}, {false, 30, 0}, {true, 840, 330}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The offset of one steps over the leading silence.
        const probe::Segment& s = segments[i + 1];
        EXPECT_EQ(s.tone, expected[i].tone) << "segment " << i;
        EXPECT_NEAR(probe::samplesToTicks(s.sampleCount, kSampleRate_hz), expected[i].ticks, 1.0) << "segment " << i;
        // For a silent segment the tolerance is zero as well, so its frequency has to be reported
        // as exactly 0.
        EXPECT_NEAR(s.frequency_hz, expected[i].frequency_hz, expected[i].frequency_hz * 0.005) << "segment " << i;
    }
}

TEST_F(SynthFixture, QuarterScaleNoDcAndFadedEnds)
{
    queue({MusicEntryKind::sound, 300, 440});
    const auto samples = play();
    int peak = 0;
    for (const std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // A quarter of the 16-bit range is about 8192; the bounds leave room on both sides of it.
    EXPECT_GT(peak, 7500);
    EXPECT_LT(peak, 8800);

    // Less than a hundredth of the tone's level, so the first and last samples at or above it mark
    // the outer ends of the fades.
    constexpr int kAudible = 64;
    const auto loud = [&](std::int16_t s) { return std::abs(static_cast<int>(s)) >= kAudible; };
    const auto first = static_cast<std::size_t>(std::find_if(samples.begin(), samples.end(), loud) - samples.begin());
    const auto last = samples.size() - 1 -
                      static_cast<std::size_t>(std::find_if(samples.rbegin(), samples.rend(), loud) - samples.rbegin());
    ASSERT_LT(first, last);
    // A hard start or stop would jump to full level at once; the fade takes about 24 samples.
    const auto largest = [&](std::size_t from, std::size_t to) {
        int m = 0;
        for (std::size_t i = from; i < to; ++i) {
            m = std::max(m, std::abs(static_cast<int>(samples[i])));
        }
        return m;
    };
    EXPECT_LT(largest(first, first + 6), peak * 4 / 10);
    // 48 samples are twice the fade's length, so by then the tone must have come close to its
    // peak.
    EXPECT_GT(largest(first, first + 48), peak * 8 / 10);
    EXPECT_LT(largest(last - 5, last + 1), peak * 4 / 10);
    // Nothing is left over after the fade: the silence is exact zeros.
    for (std::size_t i = last + 16; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], 0) << "sample " << i;
    }

    // No DC: over whole periods (from one rising zero crossing to another) the mean is nil.
    std::vector<std::size_t> rising;
    // Staying 100 samples away from both ends keeps the fades out of the mean. 300 ticks at 440 Hz
    // hold about 226 periods, well above the hundred asked for below.
    for (std::size_t i = first + 100; i + 100 < last; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            rising.push_back(i);
        }
    }
    ASSERT_GT(rising.size(), 100U);
    double sum = 0.0;
    // Stops before the last crossing, so that sample, which begins a new period, is not counted.
    for (std::size_t i = rising.front(); i < rising.back(); ++i) {
        sum += samples[i];
    }
    EXPECT_LT(std::abs(sum / static_cast<double>(rising.back() - rising.front())), 8.0);
}

// Hann-windowed amplitude of one frequency.
double amplitudeAt(std::span<const std::int16_t> samples, double frequency_hz)
{
    double re = 0.0;
    double im = 0.0;
    const auto n = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i);
        // The window tapers both ends to zero. Without it a stretch that does not hold whole
        // periods would spread the strong fundamental over the spectrum and drown the weak
        // aliases.
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t / n);
        const double angle = 2.0 * std::numbers::pi * frequency_hz * t / kSampleRate_hz;
        re += samples[i] * window * std::cos(angle);
        im += samples[i] * window * std::sin(angle);
    }
    // Not scaled by the length or the window, so a result means something only as a ratio to
    // another taken over a span of the same length.
    return std::hypot(re, im);
}

class Aliasing : public SynthFixture, public testing::WithParamInterface<std::uint16_t> {};

// A square wave has odd harmonics falling off as 1/n, so plain sampling would leave the 13th only
// some 22 dB down when it folds. The limit of -45 dB, about 1/178 of the fundamental, therefore
// holds only if the synth limits the bandwidth of its edges.
TEST_P(Aliasing, HarmonicsAboveHalfTheRateFoldBackAtLeast45DbDown)
{
    const double frequency_hz = GetParam();
    queue({MusicEntryKind::sound, 400, GetParam()});
    const auto samples = play();
    const auto found = tones(probe::findSegments(samples, kSampleRate_hz));
    ASSERT_EQ(found.size(), 1U);
    // Guarantees that the span below, 100 samples in and 24000 long, lies inside the tone. 400
    // ticks give about 32950 samples.
    ASSERT_GT(found[0].sampleCount, 24200U);
    const std::span<const std::int16_t> steady(samples.data() + found[0].firstSample + 100, 24000);

    const double fundamental = amplitudeAt(steady, frequency_hz);
    const double nyquist_hz = kSampleRate_hz / 2.0;
    // Steps through the odd harmonics up to three times the sample rate, so frequencies that fold
    // more than once are checked too.
    for (int harmonic = 1; harmonic * frequency_hz < 3.0 * kSampleRate_hz; harmonic += 2) {
        const double h_hz = harmonic * frequency_hz;
        if (h_hz <= nyquist_hz) {
            continue;
        }
        // Folds the harmonic into the range 0 to 24000 Hz. For 1976 Hz, the 13th harmonic at 25688
        // Hz lands on 48000 - 25688 = 22312 Hz, and the 25th at 49400 Hz wraps round to 1400 Hz.
        double alias_hz = std::fmod(h_hz, kSampleRate_hz);
        alias_hz = alias_hz > nyquist_hz ? kSampleRate_hz - alias_hz : alias_hz;
        // An alias on top of a true harmonic cannot be told apart from it.
        if (std::abs(std::remainder(alias_hz, frequency_hz)) < 20.0) {
            continue;
        }
        const double db = 20.0 * std::log10(amplitudeAt(steady, alias_hz) / fundamental);
        EXPECT_LT(db, -45.0) << "harmonic " << harmonic << " folds to " << alias_hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(HighNotes, Aliasing, testing::Values(523, 1047, 1397, 1760, 1976),
                         ::testing::PrintToStringParamName());

TEST(SpeakerClock, NoDriftOverAMillionTicks)
{
    // 16 entries of 62500 ticks: the player stops at tick 1000001, the tick that finds the queue
    // empty. Tick k falls on sample ceil(k * 48000 * 2048 / 1193180), counting from 1.
    MusicPlayer player;
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(player.tryAppend({i % 2 == 0 ? MusicEntryKind::sound : MusicEntryKind::gap, 62500, 440}));
    }
    constexpr std::int64_t kStopTick = 1000001;
    // 64-bit from the first factor on: a million ticks times 98304000 is near 10^14, far beyond 32
    // bits.
    constexpr std::int64_t kPerTick = std::int64_t{kSampleRate_hz} * kCyclesPerPlayerTick;
    // Adding the divisor less one before dividing rounds up, which gives the ceiling in whole
    // numbers with no rounding error.
    constexpr std::int64_t kStopSample =
        (kStopTick * kPerTick + kIntervalCounterClock_hz - 1) / kIntervalCounterClock_hz;

    SpeakerSynth synth;
    player.start();
    std::vector<std::int16_t> chunk(48000);
    std::int64_t rendered = 0;
    // Whole chunks are rendered while they end before the stop sample. What remains is 1 to 48000
    // samples, so the size of rest, one less, cannot be negative.
    while (rendered + static_cast<std::int64_t>(chunk.size()) < kStopSample) {
        synth.render(player, chunk, true);
        rendered += static_cast<std::int64_t>(chunk.size());
    }
    std::vector<std::int16_t> rest(static_cast<std::size_t>(kStopSample - 1 - rendered));
    // Brings the total to one sample before the stop. The player must still run here and have
    // stopped one sample later, so a drift of a single sample in some 82 million fails the test.
    synth.render(player, rest, true);
    EXPECT_TRUE(player.running());
    std::array<std::int16_t, 1> one{};
    synth.render(player, one, true);
    EXPECT_FALSE(player.running());
}

TEST(SpeakerClock, ATickOnASampleBoundaryCountsOnThatSample)
{
    // After n samples the player has ticked floor(n * 1193180 / (48000 * 2048)) times. Every
    // 4915200 samples a tick falls exactly on a sample's boundary (tick 59659 on sample 4915200);
    // it counts on that sample, not the next. One-tick entries of alternating pitch make every
    // tick change the speaker, so each sample shows whether a tick fell on it.
    MusicPlayer player;
    // Lives outside refill so that the pitches go on alternating from one call to the next; two
    // equal neighbours would hide a tick.
    std::uint16_t pitch_hz = 440;
    const auto refill = [&] {
        while (player.queued() < 30) {
            ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, 1, pitch_hz}));
            pitch_hz = pitch_hz == 440 ? 880 : 440;
        }
    };
    refill();
    player.start();
    SpeakerSynth synth;
    constexpr std::int64_t kPerTick = std::int64_t{kSampleRate_hz} * kCyclesPerPlayerTick;
    constexpr std::int64_t kSamples = 4915200 + 48000;
    std::int64_t ticks = 0;
    // Read after start(), so that whatever start() itself does to the speaker is not counted as a
    // tick.
    std::uint16_t heard_hz = player.speakerFrequency_hz();
    std::array<std::int16_t, 1> one{};
    for (std::int64_t n = 1; n <= kSamples; ++n) {
        synth.render(player, one);
        // One comparison per sample is enough, because ticks are about 82.4 samples apart and two
        // cannot fall on the same sample.
        if (player.speakerFrequency_hz() != heard_hz) {
            heard_hz = player.speakerFrequency_hz();
            ++ticks;
        }
        refill();
        // The division rounds down: after 82 samples it gives 0, after 83 it gives 1, so the first
        // tick has to fall on sample 83.
        ASSERT_EQ(ticks, n * kIntervalCounterClock_hz / kPerTick) << "after " << n << " samples";
    }
    // The 48000 samples after the boundary add 1193180 / 2048 = 582.6 ticks, of which 582 are
    // complete.
    EXPECT_EQ(ticks, 59659 + 582);
}

TEST(SpeakerClock, MutedTicksTheSameAndIsSilent)
{
    MusicPlayer loud;
    MusicPlayer muted;
    MusicState state;
    const auto both = [&](const MusicEntry& e) {
        ASSERT_TRUE(loud.tryAppend(e));
        ASSERT_TRUE(muted.tryAppend(e));
    };
    readMusicString("T200 L16 C D E F G A B", state, both);
    SpeakerSynth loudSynth;
    SpeakerSynth mutedSynth;
    loud.start();
    muted.start();
    // 37 samples are shorter than a tick, so the two players are compared at least once between
    // any two ticks.
    std::vector<std::int16_t> a(37);
    std::vector<std::int16_t> b(37);
    bool anyLoud = false;
    while (loud.running() || muted.running()) {
        loudSynth.render(loud, a);
        mutedSynth.render(muted, b, true);
        ASSERT_EQ(loud.speakerFrequency_hz(), muted.speakerFrequency_hz());
        ASSERT_EQ(loud.queued(), muted.queued());
        ASSERT_TRUE(std::all_of(b.begin(), b.end(), [](std::int16_t s) { return s == 0; }));
        // Makes sure the comparison was made against a synth that really sounded.
        anyLoud = anyLoud || std::any_of(a.begin(), a.end(), [](std::int16_t s) { return s != 0; });
    }
    EXPECT_TRUE(anyLoud);
}

// ---------------------------------------------------------------- fades, sample by sample

// A 50 Hz tone spends its first 480 samples in the high half of its period, so a short one has no
// edge at all: every sample is the fade's level times the square's. The fade is 0.5 ms, 24
// samples: level k/24 on the k-th sample, full on the 24th, and down the same steps after the
// tone ends.
constexpr int kFullLevel = 7168;
constexpr int kFade_samples = 24;
constexpr std::uint16_t kEdgeless_hz = 50;

int fadeStep(int k)
{
    return static_cast<int>(std::lround(kFullLevel * static_cast<double>(k) / kFade_samples));
}

// Renders one sample at a time; on[i] says whether the speaker sounded while sample i was made.
struct Rendered {
    std::vector<std::int16_t> samples;
    std::vector<bool> on;
};

Rendered renderEach(SpeakerSynth& synth, MusicPlayer& player, std::size_t count, bool muted = false)
{
    Rendered out;
    std::array<std::int16_t, 1> one{};
    for (std::size_t i = 0; i < count; ++i) {
        synth.render(player, one, muted);
        out.samples.push_back(one[0]);
        out.on.push_back(player.speakerFrequency_hz() != 0);
    }
    return out;
}

std::size_t firstNonZero(const std::vector<std::int16_t>& samples, std::size_t from = 0)
{
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            return i;
        }
    }
    return samples.size();
}

// The fade in from silence: 1/24, 2/24 ... 24/24 of full level on consecutive samples.
::testing::AssertionResult fadesInFrom(const std::vector<std::int16_t>& samples, std::size_t first)
{
    if (first + kFade_samples + 8 > samples.size()) {
        return ::testing::AssertionFailure() << "no sound";
    }
    for (int k = 1; k <= kFade_samples + 8; ++k) {
        const int expected = fadeStep(std::min(k, kFade_samples));
        const int got = samples[first + static_cast<std::size_t>(k - 1)];
        if (got != expected) {
            return ::testing::AssertionFailure() << "sample " << k << " of the fade is " << got << ", not " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

enum class SoundStart { fresh, afterReset, unmutedMidTone, secondToneAfterReset };

struct FadeCase {
    const char* name;
    SoundStart start;
};

std::ostream& operator<<(std::ostream& out, const FadeCase& fade)
{
    return out << fade.name;
}

class FadeIn : public ::testing::TestWithParam<FadeCase> {};

// However the sound starts (a new tone, a tone after reset(), an unmute in the middle of a tone),
// it rises from silence by the same 24 steps: a start at full level is a click.
TEST_P(FadeIn, RisesFromSilenceInTwentyFourEqualSteps)
{
    // Two tones of 40 ticks (some 3300 samples each) with 20 ticks of silence between.
    MusicPlayer player;
    SpeakerSynth synth;
    ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, 40, kEdgeless_hz}));
    ASSERT_TRUE(player.tryAppend({MusicEntryKind::gap, 20, 0}));
    ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, 40, kEdgeless_hz}));
    player.start();
    std::vector<std::int16_t> samples;
    switch (GetParam().start) {
    case SoundStart::fresh:
        break;
    case SoundStart::afterReset:
        renderEach(synth, player, 1000);
        synth.reset();
        break;
    case SoundStart::unmutedMidTone:
        renderEach(synth, player, 1000);
        renderEach(synth, player, 500, true);
        break;
    case SoundStart::secondToneAfterReset:
        // In the silence between the tones, where a front end resets the synth that fell quiet.
        renderEach(synth, player, 4000);
        ASSERT_EQ(player.speakerFrequency_hz(), 0);
        synth.reset();
        break;
    }
    samples = renderEach(synth, player, 3000).samples;
    EXPECT_TRUE(fadesInFrom(samples, firstNonZero(samples)));
}

INSTANTIATE_TEST_SUITE_P(EachStart, FadeIn,
                         ::testing::Values(FadeCase{"fresh", SoundStart::fresh},
                                           FadeCase{"after_reset", SoundStart::afterReset},
                                           FadeCase{"unmuted_mid_tone", SoundStart::unmutedMidTone},
                                           FadeCase{"second_tone_after_reset", SoundStart::secondToneAfterReset}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A short tone whole: 24 steps up, full level while it sounds, 24 steps down, then exact silence.
TEST(FadeOut, FallsToSilenceInTwentyFourEqualStepsAfterTheTone)
{
    MusicPlayer player;
    SpeakerSynth synth;
    ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, 2, kEdgeless_hz}));
    player.start();
    const Rendered r = renderEach(synth, player, 1000);
    const auto sounding = static_cast<std::size_t>(std::count(r.on.begin(), r.on.end(), true));
    ASSERT_GT(sounding, static_cast<std::size_t>(kFade_samples));
    const std::size_t first = firstNonZero(r.samples);
    ASSERT_TRUE(fadesInFrom(r.samples, first));
    for (std::size_t i = first + kFade_samples; i < first + sounding; ++i) {
        ASSERT_EQ(r.samples[i], kFullLevel) << "sample " << i - first << " of the tone";
    }
    for (int k = 1; k <= kFade_samples; ++k) {
        EXPECT_EQ(r.samples[first + sounding + static_cast<std::size_t>(k) - 1], fadeStep(kFade_samples - k))
            << "sample " << k << " of the fade out";
    }
    EXPECT_EQ(firstNonZero(r.samples, first + sounding + kFade_samples), r.samples.size())
        << "a leftover after the fade";
}

// ---------------------------------------------------------------- a sound cut across renders

// A front end renders in buffers of its own size, so a sound's end falls anywhere in one: split
// at any sample around the end of a tone, the two renders give the samples of one, the fade
// and the edges' tails carried over, nothing left to sound after them.
TEST(SplitRender, ATonesEndCutAnywhereGivesTheSamplesOfOneRender)
{
    const auto play = [](const std::vector<std::size_t>& pieces) {
        MusicPlayer player;
        SpeakerSynth synth;
        EXPECT_TRUE(player.tryAppend({MusicEntryKind::sound, 20, 1047}));
        EXPECT_TRUE(player.tryAppend({MusicEntryKind::gap, 3, 0}));
        EXPECT_TRUE(player.tryAppend({MusicEntryKind::sound, 20, 330}));
        player.start();
        std::vector<std::int16_t> all;
        for (const std::size_t count : pieces) {
            std::vector<std::int16_t> piece(count);
            synth.render(player, piece);
            all.insert(all.end(), piece.begin(), piece.end());
        }
        return all;
    };
    constexpr std::size_t kTotal = 6000;
    const std::vector<std::int16_t> whole = play({kTotal});
    // The first tone's last sample sounding, as the player says.
    MusicPlayer probe;
    SpeakerSynth probeSynth;
    ASSERT_TRUE(probe.tryAppend({MusicEntryKind::sound, 20, 1047}));
    probe.start();
    const Rendered r = renderEach(probeSynth, probe, kTotal);
    const auto end = static_cast<std::size_t>(std::find(r.on.begin() + 100, r.on.end(), false) - r.on.begin());
    ASSERT_LT(end, kTotal);

    for (const int offset : {-40, -9, -8, -7, -1, 0, 1, 7, 8, 9, 23, 24, 25, 31, 32, 40, 300}) {
        const auto split = static_cast<std::size_t>(static_cast<int>(end) + offset);
        EXPECT_EQ(play({split, kTotal - split}), whole) << "split " << offset << " samples from the tone's end";
    }
    EXPECT_EQ(play({1, 479, 8, 2000, 7, kTotal - 2495}), whole) << "many small renders";
}

TEST(WavProbe, SplitsAHardEdgedSignalExactly)
{
    std::vector<std::int16_t> signal(1000, 0);
    // Appends a square wave that starts high. With a period of 48, 24 samples of 8000 and 24 of
    // -8000 repeat, and 48000 / 48 gives 1000 Hz.
    const auto square = [&](std::size_t count, std::size_t period) {
        for (std::size_t i = 0; i < count; ++i) {
            signal.push_back(i % period < period / 2 ? 8000 : -8000);
        }
    };
    square(4800, 48); // 1000 Hz
    signal.insert(signal.end(), 960, 0);
    square(2400, 96); // 500 Hz
    signal.insert(signal.end(), 500, 0);

    const auto segments = probe::findSegments(signal, kSampleRate_hz);
    ASSERT_EQ(segments.size(), 5U);
    const std::vector<std::pair<std::size_t, double>> expected{
        {1000, 0}, {4800, 1000}, {960, 0}, {2400, 500}, {500, 0}};
    std::size_t start = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Silence and tone take turns, beginning with silence, so the tones have the odd indices.
        EXPECT_EQ(segments[i].tone, i % 2 == 1);
        EXPECT_EQ(segments[i].firstSample, start);
        EXPECT_EQ(segments[i].sampleCount, expected[i].first);
        EXPECT_NEAR(segments[i].frequency_hz, expected[i].second, 1e-9);
        start += expected[i].first;
    }
    // One second of samples must come to one second of ticks.
    EXPECT_NEAR(probe::samplesToTicks(kSampleRate_hz, kSampleRate_hz), kPlayerTickRate_hz, 1e-9);
}

} // namespace
} // namespace pwisp
