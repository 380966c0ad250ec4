// The WAV writer: a 44-byte RIFF header for 16-bit mono PCM, then the samples little-endian.
#include "wav_writer.h"

#include "utf8_path.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace pwisp {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerSample = kBitsPerSample / 8;
// The RIFF sizes are 32-bit: stop counting samples that would no longer fit.
constexpr std::uint64_t kMaxSamples = (std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) / kBytesPerSample;

void put16(char* at, std::uint16_t value)
{
    at[0] = static_cast<char>(value & 0xFFU);
    at[1] = static_cast<char>(value >> 8U);
}

void put32(char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<char>((value >> (8U * static_cast<unsigned>(i))) & 0xFFU);
    }
}

std::array<char, kHeaderBytes> header(std::uint64_t sampleCount, int sampleRate_hz)
{
    const auto dataBytes = static_cast<std::uint32_t>(sampleCount * kBytesPerSample);
    const auto rate = static_cast<std::uint32_t>(sampleRate_hz);
    std::array<char, kHeaderBytes> h{};
    char* p = h.data();
    std::copy_n("RIFF", 4, p);
    put32(p + 4, kHeaderBytes - 8 + dataBytes);
    std::copy_n("WAVEfmt ", 8, p + 8);
    put32(p + 16, 16); // size of the format block
    put16(p + 20, 1);  // PCM
    put16(p + 22, 1);  // mono
    put32(p + 24, rate);
    put32(p + 28, rate * kBytesPerSample); // bytes per second
    put16(p + 32, kBytesPerSample);        // bytes per frame
    put16(p + 34, kBitsPerSample);
    std::copy_n("data", 4, p + 36);
    put32(p + 40, dataBytes);
    return h;
}

} // namespace

WavWriter::WavWriter(const std::filesystem::path& path, int sampleRate_hz)
    : file_(path, std::ios::binary | std::ios::trunc), sampleRate_hz_(sampleRate_hz)
{
    if (!file_) {
        throw WavWriteError("cannot write the sound file " + utf8Name(path));
    }
    // Sizes of zero until finish() knows them.
    const auto h = header(0, sampleRate_hz_);
    file_.write(h.data(), h.size());
}

WavWriter::~WavWriter()
{
    try {
        finish();
    } catch (...) {
        // A destructor must not throw; a failed final write leaves a header of size zero.
    }
}

void WavWriter::append(std::span<const std::int16_t> samples)
{
    if (finished_) {
        return;
    }
    std::array<char, 512> bytes{};
    std::size_t used = 0;
    for (const std::int16_t sample : samples) {
        if (sampleCount_ >= kMaxSamples) {
            break;
        }
        put16(bytes.data() + used, static_cast<std::uint16_t>(sample));
        used += kBytesPerSample;
        ++sampleCount_;
        if (used == bytes.size()) {
            file_.write(bytes.data(), static_cast<std::streamsize>(used));
            used = 0;
        }
    }
    file_.write(bytes.data(), static_cast<std::streamsize>(used));
}

void WavWriter::finish()
{
    if (finished_) {
        return;
    }
    finished_ = true;
    const auto h = header(sampleCount_, sampleRate_hz_);
    file_.seekp(0);
    file_.write(h.data(), h.size());
    file_.close();
}

} // namespace pwisp
