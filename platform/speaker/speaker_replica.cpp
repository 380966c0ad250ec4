// The speaker replayed from the game's operations on their samples: a session of sound starts at
// the first operation posted while idle and ends when the player has stopped and its tone died;
// the silence between two sounds of a session is not waited out.
#include "speaker_replica.h"

#include <algorithm>

namespace pwisp {

bool SpeakerReplica::post(const StampedSpeakerOp& op)
{
    if (posted_ == kMostPosted) {
        return false;
    }
    posted_ops_[(postedHead_ + posted_) % kMostPosted] = op;
    ++posted_;
    return true;
}

void SpeakerReplica::apply(const StampedSpeakerOp& op)
{
    switch (op.op) {
    case SpeakerOp::append:
        if (waiting_count_ < kMostWaiting) {
            waiting_[(waitingHead_ + waiting_count_) % kMostWaiting] = op.entry;
            ++waiting_count_;
        }
        refill();
        break;
    case SpeakerOp::start:
        refill();
        player_.start();
        break;
    case SpeakerOp::stop:
        player_.stop();
        waiting_count_ = 0;
        break;
    case SpeakerOp::mute:
        muted_ = true;
        break;
    case SpeakerOp::unmute:
        muted_ = false;
        break;
    }
}

void SpeakerReplica::refill()
{
    while (waiting_count_ > 0 && player_.tryAppend(waiting_[waitingHead_])) {
        waitingHead_ = (waitingHead_ + 1) % kMostWaiting;
        --waiting_count_;
    }
}

bool SpeakerReplica::render(std::span<std::int16_t> out)
{
    std::size_t done = 0;
    if (!sounding_ && posted_ > 0) {
        // The session's first operation is on the first sample made, and the tick clock stands
        // where the game's stood on that sample.
        at_samples_ = posted_ops_[postedHead_].at_samples;
        synth_.alignClock(at_samples_);
        sounding_ = true;
    }
    while (sounding_ && done < out.size()) {
        while (posted_ > 0 && posted_ops_[postedHead_].at_samples <= at_samples_) {
            apply(posted_ops_[postedHead_]);
            postedHead_ = (postedHead_ + 1) % kMostPosted;
            --posted_;
        }
        refill();
        std::size_t count = std::min(out.size() - done, kPiece_samples);
        if (posted_ > 0) {
            const std::int64_t toNext_samples = posted_ops_[postedHead_].at_samples - at_samples_;
            count = std::min(count, static_cast<std::size_t>(toNext_samples));
        }
        const std::span<std::int16_t> piece = out.subspan(done, count);
        synth_.render(player_, piece, muted_);
        done += count;
        at_samples_ += static_cast<std::int64_t>(count);
        const bool silent = std::all_of(piece.begin(), piece.end(), [](std::int16_t sample) { return sample == 0; });
        const bool playing = player_.running() || waiting_count_ > 0 || !silent;
        if (!playing && posted_ > 0 && posted_ops_[postedHead_].at_samples > at_samples_) {
            // The sound has died away and the next operation waits for its sample: it starts now,
            // as it would have from idle. A session that began late (an audio context that took
            // a second to resume) would otherwise keep its lateness through every sound that
            // comes before it falls quiet, such as a beep at each key.
            at_samples_ = posted_ops_[postedHead_].at_samples;
            synth_.alignClock(at_samples_);
        }
        sounding_ = playing || posted_ > 0;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), std::int16_t{0});
    return busy();
}

} // namespace pwisp
