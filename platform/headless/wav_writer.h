// Streams 16-bit mono PCM samples into a WAV file that stays whole as it grows: after every
// piece written the header's sizes are brought up to date, so a run cut short at any point
// leaves a shorter valid file.
#pragma once

#include "output_file.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

namespace pwisp {

// The sound file could not be written; the message names it and why. Ends the run with status 2.
using WavWriteError = OutputFileError;

class WavWriter {
public:
    static constexpr std::size_t kHeader_bytes = 44;

    // Throws WavWriteError naming the path when the file cannot be opened.
    WavWriter(const std::filesystem::path& path, int sampleRate_hz);
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    // Throws WavWriteError when the file cannot take the samples; the file then holds the
    // samples that did fit, with a header that says so.
    void append(std::span<const std::int16_t> samples);
    // Writes what is held back and the final sizes, and closes the file; later appends are
    // ignored. Called by the destructor too, which swallows a failure the caller did not ask about.
    void finish();

private:
    // Writes the held-back samples, then the header with the sizes of what the file now holds.
    void flush();

    OutputFile file_;
    int sampleRate_hz_ = 0;
    std::uint64_t sampleCount_ = 0;
    // Samples are written in pieces of this many bytes; the header follows each.
    std::array<char, 65536> pending_{};
    std::size_t pendingBytes_ = 0;
    bool finished_ = false;
};

// The 44-byte header of a file of sampleCount samples at sampleRate_hz (the tests read it).
std::array<char, WavWriter::kHeader_bytes> wavHeader(std::uint64_t sampleCount, int sampleRate_hz);

} // namespace pwisp
