// The headless machine: a virtual clock counted in samples, keys from a script, and the speaker
// rendered into an optional WAV file. Nothing depends on the host's clock, so runs repeat exactly.
#pragma once

#include "front_end_options.h"
#include "machine_services.h"
#include "narration_log.h"
#include "script_runner.h"
#include "speaker_synth.h"
#include "wav_writer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pwisp {

class HeadlessServices final : public MachineServices {
public:
    // 1 ms of virtual time: what a clock reading, an empty key poll and a wait for the player cost.
    static constexpr std::int64_t kMillisecond_samples = kSampleRate_hz / 1000;
    static constexpr std::int64_t kCentisecond_samples = kSampleRate_hz / 100;
    static constexpr std::int64_t kDay_centiseconds = 24LL * 60 * 60 * 100;

    // Throws WavWriteError or NarrationFileError when options.wavPath or options.narrationPath
    // cannot be opened. Samples and sentences that cannot be written end the run with the same.
    explicit HeadlessServices(const FrontEndOptions& options);

    std::string pollKey() override;
    std::string waitKey() override;
    float secondsSinceMidnight() override;
    double peekSecondsSinceMidnight() const override;
    // Written to the --narration file, if any, with the time of day it was said at.
    void narrate(const Narration& narration) override;
    // The account into out instead (tests).
    void writeNarrationTo(std::ostream& out) { narration_ = std::make_unique<NarrationLog>(out); }

    // Writes the end of the sound file and closes it, throwing WavWriteError when it cannot: a
    // failure the destructor would have to keep to itself.
    void finishOutputs();

    // Time the run has lasted.
    std::int64_t elapsed_samples() const { return elapsed_samples_; }
    double elapsed_s() const;

protected:
    void waitForPlayer() override;

private:
    void stepScript(ScriptPoint point);
    // Lets time pass: the player is ticked through the synth over exactly these samples.
    void advance(std::int64_t samples);
    std::int64_t timeOfDay_centiseconds() const;

    std::optional<ScriptRunner> runner_;
    SpeakerSynth synth_;
    std::unique_ptr<WavWriter> wav_;
    std::unique_ptr<NarrationLog> narration_;
    std::vector<std::int16_t> chunk_;
    std::int64_t startClock_centiseconds_ = 0;
    std::int64_t elapsed_samples_ = 0;
    bool muted_ = false;
};

} // namespace pwisp
