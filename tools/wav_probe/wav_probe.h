// The WAV probe's analysis: reads a 16-bit mono PCM WAV and splits it into tones and silences,
// each with its length in samples and player ticks and, for a tone, its frequency.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace pwisp::wav_probe {

struct Sound {
    int sampleRate_hz = 0;
    std::vector<std::int16_t> samples;
};

// Throws std::runtime_error when the file is missing or not 16-bit mono PCM.
Sound readWav(const std::filesystem::path& path);

// Bare 16-bit little-endian mono samples at sampleRate_hz, as parec records them (--raw).
// Throws std::runtime_error when the file is missing.
Sound readRaw(const std::filesystem::path& path, int sampleRate_hz);

struct Segment {
    bool tone = false;
    std::size_t firstSample = 0;
    std::size_t sampleCount = 0;
    double frequency_hz = 0.0; // 0 for a silence
};

// Silence is a run of at least kShortestSilence samples below half the loudest sample; the
// edges of a square wave are far shorter, so they never split a tone.
inline constexpr std::size_t kShortestSilence = 48;

std::vector<Segment> findSegments(std::span<const std::int16_t> samples, int sampleRate_hz);

// The frequency from the rising zero crossings of the samples, each placed between its two
// samples by linear interpolation; 0 when there are fewer than two.
double measureFrequency_hz(std::span<const std::int16_t> samples, int sampleRate_hz);

// A length in samples as player ticks of 2048 cycles of the 1193180 Hz counter clock.
double samplesToTicks(std::size_t sampleCount, int sampleRate_hz);

} // namespace pwisp::wav_probe
