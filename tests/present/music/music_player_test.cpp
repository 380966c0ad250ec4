// The player tick: each entry is heard for exactly its ticks, entries join without a break, the
// player stops on an empty queue, and the ring keeps its order across wrap-arounds.
#include "music_player.h"

#include <gtest/gtest.h>
#include <vector>

namespace pwisp {
namespace {

// The speaker frequency after each tick, until the player stops.
std::vector<std::uint16_t> heardPerTick(MusicPlayer& player)
{
    std::vector<std::uint16_t> heard;
    player.start();
    while (player.running()) {
        player.tick();
        heard.push_back(player.speakerFrequency_hz());
    }
    return heard;
}

class EntryLength : public testing::TestWithParam<std::uint16_t> {};

TEST_P(EntryLength, IsHeardForExactlyItsTicks)
{
    const std::uint16_t ticks = GetParam();
    MusicPlayer player;
    ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, ticks, 440}));
    const auto heard = heardPerTick(player);
    // ticks periods of 440 Hz, then the tick that finds the queue empty switches it off.
    ASSERT_EQ(heard.size(), std::size_t{ticks} + 1);
    for (std::size_t i = 0; i < ticks; ++i) {
        ASSERT_EQ(heard[i], 440) << "tick " << i;
    }
    EXPECT_EQ(heard.back(), 0);
    EXPECT_FALSE(player.running());
}

INSTANTIATE_TEST_SUITE_P(Lengths, EntryLength, testing::Values(1, 2, 3, 105, 65535),
                         ::testing::PrintToStringParamName());

TEST(MusicPlayer, EntriesJoinWithoutABreakAndGapsAreSilent)
{
    MusicPlayer player;
    // A gap entry is silent even if it carries a frequency.
    for (const MusicEntry e : {MusicEntry{MusicEntryKind::sound, 3, 440}, MusicEntry{MusicEntryKind::gap, 2, 440},
                               MusicEntry{MusicEntryKind::sound, 1, 880}, MusicEntry{MusicEntryKind::sound, 2, 660}}) {
        ASSERT_TRUE(player.tryAppend(e));
    }
    const std::vector<std::uint16_t> expected{440, 440, 440, 0, 0, 880, 660, 660, 0};
    EXPECT_EQ(heardPerTick(player), expected);
    EXPECT_EQ(player.queued(), 0U);
}

TEST(MusicPlayer, IdleUntilStartedAndStartDoesNotRestartTheSoundingEntry)
{
    MusicPlayer player;
    ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, 4, 440}));
    player.tick();
    EXPECT_EQ(player.speakerFrequency_hz(), 0);
    EXPECT_EQ(player.queued(), 1U);

    player.start();
    player.tick();
    player.tick();
    player.start(); // while running: no effect
    std::size_t ticksHeard = 2;
    for (player.tick(); player.speakerFrequency_hz() == 440; player.tick()) {
        ++ticksHeard;
    }
    EXPECT_EQ(ticksHeard, 4U);
}

TEST(MusicPlayer, HoldsThirtyEightAndKeepsOrderAcrossWrapArounds)
{
    MusicPlayer player;
    std::uint16_t nextIn = 1;
    for (; nextIn <= MusicPlayer::kQueueCapacity; ++nextIn) {
        ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, 1, nextIn}));
    }
    EXPECT_FALSE(player.tryAppend({MusicEntryKind::sound, 1, nextIn}));
    EXPECT_EQ(player.queued(), 38U);

    // Take one, add one, many times round the ring: the entries come out in the order put in.
    player.start();
    std::uint16_t nextOut = 1;
    for (int round = 0; round < 200; ++round) {
        player.tick();
        ASSERT_EQ(player.speakerFrequency_hz(), nextOut++);
        ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, 1, nextIn++}));
        ASSERT_FALSE(player.tryAppend({MusicEntryKind::sound, 1, 1}));
    }
}

TEST(MusicPlayer, StopEmptiesTheQueueAndSilencesAtOnce)
{
    MusicPlayer player;
    ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, 100, 440}));
    ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, 100, 880}));
    player.start();
    player.tick();
    ASSERT_EQ(player.speakerFrequency_hz(), 440);
    player.stop();
    EXPECT_FALSE(player.running());
    EXPECT_EQ(player.queued(), 0U);
    EXPECT_EQ(player.speakerFrequency_hz(), 0);

    // A new start plays only what is queued after the stop, from its first tick.
    ASSERT_TRUE(player.tryAppend({MusicEntryKind::sound, 2, 660}));
    const std::vector<std::uint16_t> expected{660, 660, 0};
    EXPECT_EQ(heardPerTick(player), expected);
}

} // namespace
} // namespace pwisp
