// playMusic, beep, the reset and the command tail of the shared services, driven through a
// front end whose waiting ticks the player, so every tick the speaker hears can be checked.
#include "machine_services.h"
#include "random_source.h"
#include "random_tune.h"
#include "run_time_error.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pwisp {
namespace {

// Stands in for a front end that has no timer. When the base class has to wait, the hook below
// advances the player itself, so a blocking playMusic or beep makes progress and its ticks are
// recorded along with the ones a test asks for.
class TickingServices : public MachineServices {
public:
    explicit TickingServices(std::string tail = "") : MachineServices(AcceptedProfiles{}, std::move(tail)) {}

    std::string pollKey() override { return {}; }
    std::string waitKey() override { return " "; }
    float secondsSinceMidnight() override { return 0.0F; }
    double peekSecondsSinceMidnight() const override { return 0.0; }
    // Notes the string before the base class reads it, so a string that ends in an error is
    // recorded too.
    void playMusic(std::string_view musicString) override
    {
        played.emplace_back(musicString);
        MachineServices::playMusic(musicString);
    }

    // Waiting and draining both go through here, so heard is one unbroken sequence from the first
    // tick. The speaker is read after the tick, which gives the value that tick produced.
    void tick()
    {
        player().tick();
        heard.push_back(player().speakerFrequency_hz());
    }
    // The last pass is the tick that finds the queue empty and stops the player. It adds one final
    // 0 to heard, which expectedTicks also ends with.
    void drain()
    {
        while (player().running()) {
            tick();
        }
    }
    MusicPlayer& musicPlayer() { return player(); }

    std::vector<std::uint16_t> heard; // the speaker after each tick
    std::vector<std::string> played;
    int waits = 0;
    std::size_t mostQueued = 0;

protected:
    void waitForPlayer() override
    {
        ++waits;
        tick();
    }
    // A second call from within the action would find the flag still up and fail the test. The
    // queue is measured once the action has finished, so mostQueued is the longest it stood after
    // such a section.
    void withTickHeldOff(const std::function<void()>& action) override
    {
        EXPECT_FALSE(heldOff_) << "the tick is held off twice";
        heldOff_ = true;
        action();
        heldOff_ = false;
        mostQueued = std::max(mostQueued, player().queued());
    }

private:
    bool heldOff_ = false;
};

// What the speaker must do, tick by tick, for these strings read one after another, ending with
// the tick that finds the queue empty.
std::vector<std::uint16_t> expectedTicks(const std::vector<std::string>& strings)
{
    std::vector<std::uint16_t> ticks;
    // One state serves all the strings, so a tempo or octave set by an earlier string carries into
    // the later ones, as it does between calls of playMusic.
    MusicState state;
    for (const std::string& s : strings) {
        readMusicString(s, state, [&](const MusicEntry& e) {
            // An entry becomes one value per tick: a sound of 3 ticks at 440 Hz adds 440, 440,
            // 440, and a silent entry of 3 ticks adds three zeros.
            ticks.insert(ticks.end(), e.ticks, e.kind == MusicEntryKind::sound ? e.frequency_hz : std::uint16_t{0});
        });
    }
    ticks.push_back(0);
    return ticks;
}

// Cycles through the seven letters and keeps switching octave, so that a lost, doubled or swapped
// note shows up in the frequencies. notes(6) gives "C O4 D E F G O3 A O4 ".
std::string notes(std::size_t count)
{
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) {
        letters += "CDEFGAB"[i % 7];
        letters += i % 5 == 4 ? " O3 " : (i % 5 == 0 ? " O4 " : " ");
    }
    return letters;
}

class LongString : public testing::TestWithParam<std::string> {};

TEST_P(LongString, EveryNoteIsPlayedOnceInOrderThoughTheQueueFills)
{
    TickingServices services;
    services.playMusic(GetParam());
    EXPECT_GT(services.waits, 0);
    // The queue was filled to its limit and no further, so the waits counted above were waits for
    // room.
    EXPECT_EQ(services.mostQueued, MusicPlayer::kQueueCapacity);
    // In the background: it returns with the end of the string queued and playing.
    EXPECT_TRUE(services.musicPlayer().running());
    EXPECT_GT(services.musicPlayer().queued(), 0U);
    services.drain();
    // Covers the ticks spent inside playMusic while it waited as well as those of the drain; a
    // note dropped or repeated where they meet would shift the rest.
    EXPECT_EQ(services.heard, expectedTicks({GetParam()}));
}

// Test names must be unique, so another string here needs a name of its own: the lambda would give
// it the second one again.
INSTANTIATE_TEST_SUITE_P(Strings, LongString,
                         testing::Values("MB MN T150 L8 " + notes(30), // 60 entries with the gaps
                                         "MB T255 L64 " + notes(50)),
                         [](const auto& testCase) {
                             return std::string(testCase.index == 0 ? "eighths_with_gaps" : "sixty_fourths");
                         });

TEST(PlayMusic, ForegroundWaitsUntilThePlayerHasStopped)
{
    TickingServices services;
    services.playMusic("T150 L8 A B");
    EXPECT_FALSE(services.musicPlayer().running());
    // No drain is needed: without MB the call itself ticked through to the stop, final 0 included.
    EXPECT_EQ(services.heard, expectedTicks({"T150 L8 A B"}));
}

TEST(PlayMusic, SettingsPersistFromOneCallToTheNext)
{
    TickingServices services;
    services.playMusic("MB T150 O2 L8");
    EXPECT_FALSE(services.musicPlayer().running()); // nothing queued, nothing started
    services.playMusic("A");
    services.drain();
    EXPECT_EQ(services.heard, expectedTicks({"MB T150 O2 L8 A"}));
}

TEST(PlayMusic, AFaultKeepsWhatWasQueuedAndPlaysIt)
{
    TickingServices services;
    try {
        services.playMusic("MB T150 L8 A B X C");
        FAIL() << "no error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), kIllegalFunctionCall);
    }
    EXPECT_EQ(services.musicState().tempo, 150);
    EXPECT_TRUE(services.musicState().background);
    // A and B each queue a sound and a gap, which makes four entries. Reading stopped at X, so C
    // added nothing.
    EXPECT_EQ(services.musicPlayer().queued(), 4U);
    EXPECT_TRUE(services.musicPlayer().running());
    services.drain();
    EXPECT_EQ(services.heard, expectedTicks({"T150 L8 A B"}));
}

TEST(Beep, ComesAfterTheTuneAndDoesNotWaitForItself)
{
    TickingServices services;
    services.playMusic("MB T150 L8 C D");
    // beep lets the queued tune finish before it queues its own sound, so the ticks of C and D,
    // with the closing 0, are in heard when it returns.
    services.beep();
    // The tune was heard to its end while beep waited; now the beep is queued and sounding.
    EXPECT_EQ(services.heard, expectedTicks({"T150 L8 C D"}));
    EXPECT_TRUE(services.musicPlayer().running());
    services.heard.clear();
    services.drain();
    ASSERT_EQ(services.heard.size(), 147U); // a quarter second: 146 ticks, then the stop
    EXPECT_TRUE(
        std::all_of(services.heard.begin(), services.heard.end() - 1, [](std::uint16_t hz) { return hz == 800; }));
    EXPECT_EQ(services.heard.back(), 0);
}

TEST(ResetProgramState, StopsTheMusicAndRestoresTheSettings)
{
    TickingServices services;
    services.playMusic("MB T200 O2 L16 C D E F G A B C D E");
    // Gets a note sounding first, so the reset has a speaker to silence as well as a queue to
    // empty.
    services.tick();
    services.tick();
    ASSERT_NE(services.musicPlayer().speakerFrequency_hz(), 0);
    services.resetProgramState();
    EXPECT_FALSE(services.musicPlayer().running());
    EXPECT_EQ(services.musicPlayer().queued(), 0U);
    EXPECT_EQ(services.musicPlayer().speakerFrequency_hz(), 0);
    EXPECT_EQ(services.musicState(), MusicState{});
    // Nothing is left to wait for: a beep now sounds at once.
    services.beep();
    // waits counts from construction, so this also shows that the eleven notes above fitted the
    // queue without waiting.
    EXPECT_EQ(services.waits, 0);
}

TEST(RandomTune, FourPhrasesFromTheServicesDrawsAllHeard)
{
    TickingServices services;
    services.seedRandom(12345.0F);
    playRandomTune(services);

    // A second source with the same seed repeats the draws of the services. The four phrases must
    // come from it in sequence, and an extra draw in playRandomTune would put the two out of step.
    RandomSource same;
    same.seed(12345.0F);
    const std::function<float()> draw = [&] { return same.next(); };
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        expected.push_back(composePhrase(draw));
    }
    EXPECT_EQ(services.played, expected);
    services.drain();
    EXPECT_EQ(services.heard, expectedTicks(expected));
}

struct TailCase {
    const char* given;
    const char* normalised;
};

TEST(CommandTail, LeadingBlanksGoLettersBecomeCapitals)
{
    // Only leading spaces are dropped. A tab ends the stripping, so "\t ega  " keeps its tab and
    // the space after it, while " \tcga" loses just the first space. Inner and trailing blanks
    // stay.
    const std::vector<TailCase> cases{{"EGA", "EGA"},     {"  cga", "CGA"},          {"\t ega  ", "\t EGA  "},
                                      {"\tega", "\tEGA"}, {" \tcga", "\tCGA"},       {"", ""},
                                      {"    ", ""},       {" Vga x1-z", "VGA X1-Z"}, {"e g a", "E G A"}};
    for (const TailCase& c : cases) {
        EXPECT_EQ(MachineServices::normaliseCommandTail(c.given), c.normalised) << '"' << c.given << '"';
    }
    TickingServices services("  cga ");
    EXPECT_EQ(services.commandTail(), "CGA ");
}

} // namespace
} // namespace pwisp
