// The WAV probe's analysis: a RIFF reader for the one format the headless front end writes, and
// the segmentation by loudness and zero crossings that the sound tests and the tool share.
#include "wav_probe.h"

#include "music_timing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace pwisp::wav_probe {

namespace {

// Assembles the value from its lowest byte up, so 80 BB 00 00 gives 48000 whatever the host's byte
// order. The step through unsigned char stops a byte of 0x80 or more from being sign-extended into
// the higher bits, and at() throws on a file that ends too early.
std::uint32_t read32(const std::vector<char>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8U * i);
    }
    return value;
}

std::uint16_t read16(const std::vector<char>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      (static_cast<unsigned char>(bytes.at(at + 1)) << 8U));
}

// The size check comes first, so a file too short to hold the tag gives false instead of a read
// past the end.
bool tagAt(const std::vector<char>& bytes, std::size_t at, const char* tag)
{
    return bytes.size() >= at + 4 && std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

Sound readWav(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!tagAt(bytes, 0, "RIFF") || !tagAt(bytes, 8, "WAVE")) {
        throw std::runtime_error(path.string() + " is not a WAV file");
    }
    Sound sound;
    bool formatSeen = false;
    // Walk the chunks: fmt first, then data; anything else is skipped.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = read32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (tagAt(bytes, at, "fmt ")) {
            // The size test comes first so that a short chunk is refused before its fields are
            // read from the bytes after it.
            if (size < 16 || read16(bytes, body) != 1 || read16(bytes, body + 2) != 1 ||
                read16(bytes, body + 14) != 16) {
                throw std::runtime_error(path.string() + " is not 16-bit mono PCM");
            }
            sound.sampleRate_hz = static_cast<int>(read32(bytes, body + 4));
            formatSeen = true;
        } else if (tagAt(bytes, at, "data")) {
            if (!formatSeen) {
                throw std::runtime_error(path.string() + " has its data before its format");
            }
            // A data size larger than the file is cut to the bytes present, and an odd last byte
            // is dropped. The loop condition keeps body within the file, so the subtraction cannot
            // wrap.
            const std::size_t count = std::min<std::size_t>(size, bytes.size() - body) / 2;
            sound.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                sound.samples[i] = static_cast<std::int16_t>(read16(bytes, body + 2 * i));
            }
            return sound;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a size of 5 advances 8
        // + 6 bytes. Without this, the next tag would be looked for one byte early.
        at = body + size + (size & 1U);
    }
    throw std::runtime_error(path.string() + " has no sound data");
}

Sound readRaw(const std::filesystem::path& path, int sampleRate_hz)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Sound sound;
    sound.sampleRate_hz = sampleRate_hz;
    sound.samples.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        sound.samples[i] = static_cast<std::int16_t>(read16(bytes, 2 * i));
    }
    return sound;
}

double measureFrequency_hz(std::span<const std::int16_t> samples, int sampleRate_hz)
{
    double first = -1.0;
    double last = -1.0;
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const int before = samples[i - 1];
        const int after = samples[i];
        // Zero counts as positive, so the run -5, 0, 5 gives one crossing, not two.
        if (before < 0 && after >= 0) {
            // From -100 to 300 the crossing lies 100 / 400 = 0.25 of a sample after the earlier
            // one. The signs tested above keep the divisor positive.
            const double at = static_cast<double>(i - 1) + static_cast<double>(-before) / (after - before);
            if (crossings == 0) {
                first = at;
            }
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    // N crossings enclose N - 1 periods: crossings at 10, 70 and 130 at 48000 Hz give 2 * 48000 /
    // 120 = 800 Hz.
    return static_cast<double>(crossings - 1) * sampleRate_hz / (last - first);
}

// The segments come in order and cover the input without gaps. Only quiet ends a tone, so two
// tones played back to back form one segment with an averaged frequency.
std::vector<Segment> findSegments(std::span<const std::int16_t> samples, int sampleRate_hz)
{
    int peak = 0;
    for (const std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    std::vector<Segment> segments;
    const auto push = [&](bool tone, std::size_t from, std::size_t to) {
        // Drops empty stretches, such as the silence before a sound that starts at sample 0.
        if (to <= from) {
            return;
        }
        Segment segment{tone, from, to - from, 0.0};
        if (tone) {
            segment.frequency_hz = measureFrequency_hz(samples.subspan(from, to - from), sampleRate_hz);
        }
        segments.push_back(segment);
    };
    // With a peak of 0 the threshold would be 0 too, and every silent sample would count as loud.
    if (peak == 0) {
        push(false, 0, samples.size());
        return segments;
    }

    const int threshold = peak / 2;
    std::size_t toneStart = 0;
    bool inTone = false;
    std::size_t quietRun = 0;
    std::size_t silenceStart = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const bool loud = std::abs(static_cast<int>(samples[i])) >= threshold;
        if (loud) {
            if (!inTone) {
                push(false, silenceStart, i);
                toneStart = i;
                inTone = true;
            }
            quietRun = 0;
            continue;
        }
        ++quietRun;
        // A shorter dip stays part of the tone. If quiet starts at sample 1000, the run reaches 48
        // at i = 1047 and end is 1047 + 1 - 48 = 1000.
        if (inTone && quietRun == kShortestSilence) {
            // The tone ended at the first quiet sample of this run.
            const std::size_t end = i + 1 - kShortestSilence;
            push(true, toneStart, end);
            inTone = false;
            silenceStart = end;
        }
    }
    // The input ended before a quiet run was long enough to close the tone. Any quiet samples at
    // the end are taken off it and reported as a silence, even if fewer than kShortestSilence.
    if (inTone) {
        const std::size_t end = samples.size() - std::min(quietRun, samples.size());
        push(true, toneStart, end);
        push(false, end, samples.size());
    } else {
        push(false, silenceStart, samples.size());
    }
    return segments;
}

double samplesToTicks(std::size_t sampleCount, int sampleRate_hz)
{
    return static_cast<double>(sampleCount) * static_cast<double>(kIntervalCounterClock_hz) /
           (static_cast<double>(sampleRate_hz) * static_cast<double>(kCyclesPerPlayerTick));
}

} // namespace pwisp::wav_probe
