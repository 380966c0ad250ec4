// Streams 16-bit mono PCM samples into a WAV file; the header's sizes are written at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>

namespace pwisp {

// The sound file could not be opened; the message names it.
class WavWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WavWriter {
public:
    // Throws WavWriteError naming the path when the file cannot be opened.
    WavWriter(const std::filesystem::path& path, int sampleRate_hz);
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    void append(std::span<const std::int16_t> samples);
    // Writes the final sizes; later appends are ignored. Called by the destructor too.
    void finish();

private:
    std::ofstream file_;
    std::uint64_t sampleCount_ = 0;
    int sampleRate_hz_ = 0;
    bool finished_ = false;
};

} // namespace pwisp
