// The replica of player and tone generator that the page's audio worklet runs, against the one
// synth that renders all along as the headless front end does: the same operations on the same
// samples make the same samples, session after session, and the game's own player, ticked by a
// PlayerClock over uneven stretches, stands where the replica's stands.
#include "music_string.h"
#include "speaker_replica.h"
#include "speaker_synth.h"
#include "wav_probe.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace pwisp {
namespace {

constexpr std::size_t kQuantum = 128; // what an AudioWorklet asks for at a time

struct Op {
    std::int64_t at_samples;
    SpeakerOp op;
    MusicEntry entry{};
};

// A tune's appends and its start, the way playMusic does them: every entry on one sample.
void appendTune(std::vector<Op>& ops, std::int64_t at_samples, std::string_view musicString)
{
    MusicState state;
    readMusicString(musicString, state, [&](const MusicEntry& entry) {
        ops.push_back({at_samples, SpeakerOp::append, entry});
    });
    ops.push_back({at_samples, SpeakerOp::start});
}

void applyTo(MusicPlayer& player, const Op& op)
{
    if (op.op == SpeakerOp::append) {
        ASSERT_TRUE(player.tryAppend(op.entry));
    } else if (op.op == SpeakerOp::start) {
        player.start();
    } else if (op.op == SpeakerOp::stop) {
        player.stop();
    }
}

// The headless way: one synth from sample 0, each operation done before its sample is made.
// Also ticks a second player with a PlayerClock in stretches of uneven length, as the page's
// thread does at its service calls, and checks it against the synth's player at every operation.
std::vector<std::int16_t> renderAllAlong(const std::vector<Op>& ops, std::int64_t total_samples)
{
    MusicPlayer player;
    SpeakerSynth synth;
    MusicPlayer gamePlayer;
    PlayerClock clock;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(total_samples));
    std::int64_t done = 0;
    std::int64_t clocked = 0;
    bool muted = false;
    std::size_t next = 0;
    while (done < total_samples) {
        while (next < ops.size() && ops[next].at_samples == done) {
            // Stretches of 1, 2, 3, ... 997 samples: ticks fall inside them and on their ends.
            for (std::int64_t step = 1; clocked < done; step = step % 997 + 1) {
                const std::int64_t count = std::min(step, done - clocked);
                clock.advance(gamePlayer, count);
                clocked += count;
            }
            EXPECT_EQ(gamePlayer.running(), player.running()) << "at sample " << done;
            EXPECT_EQ(gamePlayer.queued(), player.queued()) << "at sample " << done;
            EXPECT_EQ(gamePlayer.speakerFrequency_hz(), player.speakerFrequency_hz()) << "at sample " << done;
            muted = ops[next].op == SpeakerOp::mute || (muted && ops[next].op != SpeakerOp::unmute);
            applyTo(player, ops[next]);
            applyTo(gamePlayer, ops[next]);
            ++next;
        }
        const std::int64_t until = next < ops.size() ? ops[next].at_samples : total_samples;
        synth.render(player,
                     std::span(samples).subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(until - done)),
                     muted);
        done = until;
    }
    return samples;
}

struct Session {
    std::int64_t first_samples; // where its first operation is
    std::vector<std::int16_t> samples;
};

// The worklet's way: the operations of each group posted while the replica is idle, then
// quanta rendered until it is idle again.
std::vector<Session> renderInSessions(const std::vector<std::vector<Op>>& groups)
{
    SpeakerReplica replica;
    std::vector<Session> sessions;
    for (const std::vector<Op>& group : groups) {
        EXPECT_FALSE(replica.busy());
        for (const Op& op : group) {
            EXPECT_TRUE(replica.post({op.op, op.at_samples, op.entry}));
        }
        Session session{group.front().at_samples, {}};
        std::array<std::int16_t, kQuantum> quantum{};
        bool more = true;
        while (more) {
            more = replica.render(quantum);
            session.samples.insert(session.samples.end(), quantum.begin(), quantum.end());
        }
        sessions.push_back(std::move(session));
    }
    return sessions;
}

struct Case {
    const char* name;
    std::vector<std::vector<Op>> groups;
};

std::vector<Case> cases()
{
    std::vector<Op> tune;
    appendTune(tune, 1000, "MBT180O3L16CDEFGABO4C");
    std::vector<Op> twoStrings;
    appendTune(twoStrings, 777, "MBT120L8O4CEG");
    appendTune(twoStrings, 9000, "MBL4O5C");
    std::vector<Op> endTune;
    appendTune(endTune, 150'000, "MBT200L32O4GABO5CDE");
    const MusicEntry beep{MusicEntryKind::sound, 146, 800};
    return {
        {"a beep", {{{4321, SpeakerOp::append, beep}, {4321, SpeakerOp::start}}}},
        {"a tune, and a second string queued while it plays", {twoStrings}},
        {"two beeps 1.2 s apart, then a tune",
         {{{48'000, SpeakerOp::append, beep}, {48'000, SpeakerOp::start}},
          {{105'600, SpeakerOp::append, beep}, {105'600, SpeakerOp::start}},
          endTune}},
        {"a tune stopped in its middle, then a beep",
         {{tune[0], tune[1], tune[2], tune[3], tune.back(), {9000, SpeakerOp::stop}},
          {{30'000, SpeakerOp::append, beep}, {30'000, SpeakerOp::start}}}},
        {"muted for a stretch inside a tune", {[&] {
             std::vector<Op> ops = tune;
             ops.push_back({6000, SpeakerOp::mute});
             ops.push_back({11'000, SpeakerOp::unmute});
             return ops;
         }()}},
    };
}

TEST(SpeakerReplica, PlaysEachSessionOnTheSamplesOfTheSynthThatRunsAllAlong)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::vector<Op> all;
        for (const auto& group : c.groups) {
            all.insert(all.end(), group.begin(), group.end());
        }
        const std::vector<Session> sessions = renderInSessions(c.groups);
        const std::int64_t end =
            sessions.back().first_samples + static_cast<std::int64_t>(sessions.back().samples.size());
        const std::vector<std::int16_t> reference = renderAllAlong(all, end + 4800);
        std::vector<bool> covered(reference.size(), false);
        for (const Session& session : sessions) {
            const auto from = static_cast<std::size_t>(session.first_samples);
            ASSERT_LE(from + session.samples.size(), reference.size());
            for (std::size_t i = 0; i < session.samples.size(); ++i) {
                ASSERT_EQ(session.samples[i], reference[from + i]) << "sample " << from + i;
                covered[from + i] = true;
            }
            // The session rendered its sound whole, then went quiet: after the tune's last gap
            // (the player still running) and a quantum or two, never a long run of silence.
            const auto silentTail =
                std::find_if(session.samples.rbegin(), session.samples.rend(), [](std::int16_t s) { return s != 0; }) -
                session.samples.rbegin();
            EXPECT_GE(silentTail, 1);
            EXPECT_LE(silentTail, static_cast<std::ptrdiff_t>(kSampleRate_hz / 10));
        }
        // Nothing was heard all along that no session played.
        for (std::size_t i = 0; i < reference.size(); ++i) {
            ASSERT_TRUE(covered[i] || reference[i] == 0) << "sample " << i << " was not played";
        }
        EXPECT_TRUE(std::any_of(reference.begin(), reference.end(), [](std::int16_t s) { return s != 0; }));
    }
}

TEST(SpeakerReplica, LateOperationsAreDoneAtOnceAndNoEntryIsLost)
{
    // The page's thread posts the start of a full queue 30 ms late: the replica's queue is still
    // full when the next entry comes on its sample, where the game's had room. That entry waits
    // its turn; every note is played whole.
    std::vector<Op> ops;
    MusicState state;
    std::vector<MusicEntry> entries;
    readMusicString("MBT220L32O4CDEFGABCDEFGABCDEFGABCDEFGAB", state,
                    [&](const MusicEntry& entry) { entries.push_back(entry); });
    ASSERT_GT(entries.size(), MusicPlayer::kQueueCapacity);
    SpeakerReplica replica;
    std::int64_t at = 2000;
    for (std::size_t i = 0; i < MusicPlayer::kQueueCapacity; ++i) {
        ASSERT_TRUE(replica.post({SpeakerOp::append, at, entries[i]}));
    }
    std::vector<std::int16_t> played;
    std::array<std::int16_t, kQuantum> quantum{};
    for (int i = 0; i < 12; ++i) { // 30 ms of the session, the player not yet started
        replica.render(quantum);
        played.insert(played.end(), quantum.begin(), quantum.end());
    }
    ASSERT_TRUE(replica.post({SpeakerOp::start, at}));
    at += 200;
    for (std::size_t i = MusicPlayer::kQueueCapacity; i < entries.size(); ++i) {
        ASSERT_TRUE(replica.post({SpeakerOp::append, at, entries[i]}));
    }
    while (replica.render(quantum)) {
        played.insert(played.end(), quantum.begin(), quantum.end());
    }
    // The late start began the sound at once: the first tone follows the 30 ms of silence.
    const auto segments = wav_probe::findSegments(played, kSampleRate_hz);
    std::vector<wav_probe::Segment> tones;
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(tones), [](const auto& s) { return s.tone; });
    const auto notes = static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(), [](const MusicEntry& e) { return e.kind == MusicEntryKind::sound; }));
    ASSERT_EQ(tones.size(), notes);
    EXPECT_LE(tones.front().firstSample, 12 * kQuantum + 100);
    const double firstTicks = wav_probe::samplesToTicks(tones.front().sampleCount, kSampleRate_hz);
    for (const auto& tone : tones) {
        EXPECT_NEAR(wav_probe::samplesToTicks(tone.sampleCount, kSampleRate_hz), firstTicks, 2.0);
    }
}

TEST(SpeakerReplica, ASessionThatBeganLateCatchesUpInTheSilenceBeforeItsNextSound)
{
    // The first beep started 0.6 s after its key (the audio context was slow to resume), so the
    // second beep, 0.7 s after the first, is posted while the first still sounds. It comes right
    // after the first has died away, whole, not 0.6 s late as well.
    const MusicEntry beep{MusicEntryKind::sound, 146, 800};
    SpeakerReplica replica;
    ASSERT_TRUE(replica.post({SpeakerOp::append, 0, beep}));
    ASSERT_TRUE(replica.post({SpeakerOp::start, 0}));
    std::vector<std::int16_t> played;
    std::array<std::int16_t, kQuantum> quantum{};
    const auto renderQuanta = [&](int count) {
        for (int i = 0; i < count && replica.render(quantum); ++i) {
            played.insert(played.end(), quantum.begin(), quantum.end());
        }
    };
    renderQuanta(38); // 0.1 s into the first beep
    constexpr std::int64_t kSecond_samples = 33'600;
    ASSERT_TRUE(replica.post({SpeakerOp::append, kSecond_samples, beep}));
    ASSERT_TRUE(replica.post({SpeakerOp::start, kSecond_samples}));
    renderQuanta(1000);
    EXPECT_FALSE(replica.busy());

    const auto segments = wav_probe::findSegments(played, kSampleRate_hz);
    std::vector<wav_probe::Segment> tones;
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(tones), [](const auto& s) { return s.tone; });
    ASSERT_EQ(tones.size(), 2U);
    const std::size_t firstEnd = tones[0].firstSample + tones[0].sampleCount;
    ASSERT_GT(tones[1].firstSample, firstEnd);
    EXPECT_LT(tones[1].firstSample - firstEnd, 2 * kQuantum);
    for (const auto& tone : tones) {
        EXPECT_NEAR(wav_probe::samplesToTicks(tone.sampleCount, kSampleRate_hz), 146.0, 1.0);
    }
}

TEST(SpeakerReplica, IdleMakesNothingAndNeedsNothing)
{
    SpeakerReplica replica;
    std::array<std::int16_t, kQuantum> quantum{};
    quantum.fill(5);
    EXPECT_FALSE(replica.busy());
    EXPECT_FALSE(replica.render(quantum));
    EXPECT_TRUE(std::all_of(quantum.begin(), quantum.end(), [](std::int16_t s) { return s == 0; }));
}

} // namespace
} // namespace pwisp
