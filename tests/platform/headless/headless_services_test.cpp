// The headless machine: virtual time per operation, the time of day and its midnight wrap, key
// waits that jump to the script's next event, and the speaker's samples in the WAV file.
#include "headless_services.h"
#include "music_string.h"
#include "music_timing.h"
#include "run_time_error.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace pwisp {
namespace {

// Drives the headless services with short scripts and checks the virtual clock, which is counted
// in audio samples rather than real time. Clock readings and empty polls move that clock by one
// millisecond, while a key wait jumps straight to the next scripted key. Because time is counted
// in samples, the length of the recorded WAV follows from the elapsed time. Once the script has no
// more keys, a key request ends the run by throwing ProgramExit.
constexpr std::int64_t kMs = HeadlessServices::kMillisecond_samples;

FrontEndOptions withScript(std::string_view text)
{
    FrontEndOptions options;
    options.script = parseScript(text, "test.txt");
    return options;
}

// A file that cannot be opened gives an empty vector, which the callers' size or content checks
// then have to catch.
std::vector<char> readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(HeadlessServicesTest, ClockReadingsAndEmptyPollsCostOneMillisecondEach)
{
    HeadlessServices services(withScript("wait 5\npress a"));
    services.secondsSinceMidnight();
    services.secondsSinceMidnight();
    EXPECT_EQ(services.elapsed_samples(), 2 * kMs);
    EXPECT_EQ(services.pollKey(), "");
    EXPECT_EQ(services.elapsed_samples(), 3 * kMs);

    // A peek and the script's own steps take nothing; a poll that finds a key takes nothing.
    services.peekSecondsSinceMidnight();
    EXPECT_EQ(services.elapsed_samples(), 3 * kMs);
    // Each empty poll adds one millisecond, so the loop stops at exactly five seconds. The
    // script's wait counts from the start of the run, not from the first poll; otherwise the key
    // would not be due yet at that moment.
    while (services.elapsed_samples() < 5 * kSampleRate_hz) {
        ASSERT_EQ(services.pollKey(), "");
    }
    EXPECT_EQ(services.elapsed_samples(), 5 * kSampleRate_hz);
    EXPECT_EQ(services.pollKey(), "a");
    EXPECT_EQ(services.elapsed_samples(), 5 * kSampleRate_hz);
}

TEST(HeadlessServicesTest, TimeOfDayCountsWholeHundredthsAndWrapsAtMidnight)
{
    FrontEndOptions options = withScript("wait 1");
    // This is 23:59:59.95 in hundredths of a second, 50 ms before midnight.
    options.startClock_centiseconds = ((23 * 60 + 59) * 60 + 59) * 100 + 95;
    HeadlessServices services(options);

    struct Reading {
        int index;
        float seconds;
    };
    // Ten readings make a hundredth; the fiftieth reading is the first after midnight.
    const std::vector<Reading> expected{{0, 86399.95F},  {9, 86399.95F}, {10, 86399.96F},
                                        {49, 86399.99F}, {50, 0.0F},     {69, 0.01F}};
    std::size_t next = 0;
    for (int i = 0; i <= 69; ++i) {
        // A reading returns the time before its own millisecond is charged, so reading i sees i ms
        // elapsed. It must run on every pass, since the readings themselves move the clock.
        const float seconds = services.secondsSinceMidnight();
        if (next < expected.size() && expected[next].index == i) {
            EXPECT_EQ(seconds, expected[next].seconds) << "reading " << i;
            ++next;
        }
    }
    // Seventy readings took 70 ms, which is 20 ms past midnight.
    EXPECT_DOUBLE_EQ(services.peekSecondsSinceMidnight(), 0.02);
}

TEST(HeadlessServicesTest, KeyWaitJumpsToTheEndOfTheScriptsWait)
{
    HeadlessServices services(withScript("wait 2.5\npress y\nwait 0.001\nkey n"));
    EXPECT_EQ(services.waitKey(), "y");
    // Half a second is added as an integer sample count, so the comparison is exact, with no
    // rounding.
    EXPECT_EQ(services.elapsed_samples(), 2 * kSampleRate_hz + kSampleRate_hz / 2);
    EXPECT_EQ(services.waitKey(), "n");
    EXPECT_EQ(services.elapsed_samples(), 2 * kSampleRate_hz + kSampleRate_hz / 2 + kMs);
    EXPECT_THROW(services.waitKey(), ProgramExit);
}

// A key wait jumps to the first sample at or after the end of the script's wait: a wait that
// ends between two samples ends on the later one, and one that ends on a sample ends there, not
// a sample later, even when the decimal seconds added up come out a hair over it in binary
// (0.1 + 0.2 is 0.30000000000000004).
TEST(HeadlessServicesTest, AWaitEndsOnTheFirstSampleAtOrAfterItsEnd)
{
    struct Wait {
        const char* lines;
        std::int64_t samples;
    };
    const std::vector<Wait> waits{
        {"wait 0.00001", 1},                // 0.48 of a sample
        {"wait 0.0000208333", 1},           // just under one sample
        {"wait 1.00001", 48001},            // 48000.48
        {"wait 0.123456", 5926},            // 5925.888
        {"wait 2.5", 120000},               //
        {"wait 30.000001", 30 * 48000 + 1}, // 1440000.048
        {"wait 0.1\nwait 0.2", 14400},      // 14400.000000000002 in the sum
        {"wait 0.2\nwait 0.1", 14400},      //
        {"wait 0.7\nwait 0.1", 38400},      // 38399.99999999999 in the sum
        {"wait 0.3\nwait 0.6", 43200},      //
    };
    for (const Wait& wait : waits) {
        HeadlessServices services(withScript(std::string(wait.lines) + "\npress k"));
        EXPECT_EQ(services.waitKey(), "k") << wait.lines;
        EXPECT_EQ(services.elapsed_samples(), wait.samples) << wait.lines;
    }
}

// A tune in the foreground holds the program until the player has finished, in the steps of a
// wait for the player: one millisecond each. The run (and its WAV) then ends on the first whole
// millisecond after the tick that finds the queue empty, not a step later.
TEST(HeadlessServicesTest, AForegroundTuneEndsOnTheFirstMillisecondAfterThePlayerStops)
{
    constexpr std::int64_t kPerTick = std::int64_t{kSampleRate_hz} * kCyclesPerPlayerTick;
    for (const char* tune : {"T250 L64 C", "T120 L4 C D", "T200 L16 C D E F G", "L8 O2 A B", "MN L32 O5 C"}) {
        MusicState state;
        std::int64_t ticks = 0;
        readMusicString(tune, state, [&](const MusicEntry& entry) { ticks += entry.ticks; });
        // The player stops on the tick after the last entry's, on the first sample that reaches it.
        const std::int64_t stopSample =
            ((ticks + 1) * kPerTick + kIntervalCounterClock_hz - 1) / kIntervalCounterClock_hz;
        const std::int64_t expected = (stopSample + kMs - 1) / kMs * kMs;

        HeadlessServices services(withScript("wait 100"));
        services.playMusic(tune);
        EXPECT_EQ(services.elapsed_samples(), expected) << tune << ": " << ticks << " ticks";
    }
}

TEST(HeadlessServicesTest, WithoutAScriptTheFirstKeyRequestEndsTheRun)
{
    // Each call gets its own object, so both are tested as the first key request of a run.
    HeadlessServices polling{FrontEndOptions{}};
    EXPECT_THROW(polling.pollKey(), ProgramExit);
    HeadlessServices waiting{FrontEndOptions{}};
    EXPECT_THROW(waiting.waitKey(), ProgramExit);
}

class HeadlessSoundTest : public ::testing::Test {
protected:
    // A beep, then a key wait that lets one second pass.
    std::vector<char> record(const std::string& name, bool muted, std::int64_t* elapsed_samples = nullptr)
    {
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "pwisp_headless_sound";
        std::filesystem::create_directories(dir);
        const std::filesystem::path wav = dir / name;
        {
            // The enclosing block destroys the services before the file is read back, so whatever
            // is written or flushed at destruction is included.
            FrontEndOptions options = withScript("wait 1\nkey k");
            options.wavPath = wav;
            options.mute = muted;
            HeadlessServices services(options);
            services.beep();
            EXPECT_EQ(services.waitKey(), "k");
            // The elapsed time has to be taken while the services still exist; callers that don't
            // need it pass nothing.
            if (elapsed_samples != nullptr) {
                *elapsed_samples = services.elapsed_samples();
            }
        }
        return readBytes(wav);
    }
    // Skips the header, whose bytes are not zero. A file with no samples also counts as silent, so
    // the muted test compares sizes as well.
    static bool silent(const std::vector<char>& wav)
    {
        for (std::size_t i = kWavHeader_bytes; i < wav.size(); ++i) {
            if (wav[i] != 0) {
                return false;
            }
        }
        return true;
    }
    static constexpr std::size_t kWavHeader_bytes = 44;
};

TEST_F(HeadlessSoundTest, TheWavHoldsEverySampleOfTheRunAndRepeatsExactly)
{
    std::int64_t elapsed_samples = 0;
    const std::vector<char> first = record("first.wav", false, &elapsed_samples);
    EXPECT_EQ(elapsed_samples, kSampleRate_hz);
    // Each sample takes two bytes, so one second of run time gives the header plus twice the
    // sample rate. The beep adds no time beyond the scripted second.
    ASSERT_EQ(first.size(), kWavHeader_bytes + 2 * static_cast<std::size_t>(elapsed_samples));
    EXPECT_FALSE(silent(first)) << "the beep is missing";
    // Byte equality holds only if nothing from the real clock or the file name gets into the
    // recording.
    EXPECT_EQ(record("second.wav", false), first);
}

TEST_F(HeadlessSoundTest, MutedRunsKeepTheirLengthAndAreSilent)
{
    const std::vector<char> loud = record("loud.wav", false);
    const std::vector<char> muted = record("muted.wav", true);
    // Muting must replace the sound with zero samples rather than leave samples out, or the file
    // would no longer match the run's length.
    EXPECT_EQ(muted.size(), loud.size());
    EXPECT_TRUE(silent(muted));
}

} // namespace
} // namespace pwisp
