// The WAV writer: a 44-byte RIFF header for 16-bit mono PCM, then the samples little-endian.
#include "wav_writer.h"

#include "utf8_path.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace pwisp {

namespace {

constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerSample = kBitsPerSample / 8;
// The RIFF sizes are 32-bit: stop counting samples that would no longer fit.
constexpr std::uint64_t kMaxSamples =
    (std::numeric_limits<std::uint32_t>::max() - WavWriter::kHeader_bytes) / kBytesPerSample;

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

} // namespace

std::array<char, WavWriter::kHeader_bytes> wavHeader(std::uint64_t sampleCount, int sampleRate_hz)
{
    const auto dataBytes = static_cast<std::uint32_t>(sampleCount * kBytesPerSample);
    const auto rate = static_cast<std::uint32_t>(sampleRate_hz);
    std::array<char, WavWriter::kHeader_bytes> h{};
    char* p = h.data();
    std::copy_n("RIFF", 4, p);
    put32(p + 4, WavWriter::kHeader_bytes - 8 + dataBytes);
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

WavWriter::WavWriter(const std::filesystem::path& path, int sampleRate_hz)
    : file_(path, "sound"), sampleRate_hz_(sampleRate_hz)
{
    // Sizes of zero until samples come.
    const auto h = wavHeader(0, sampleRate_hz_);
    file_.write(std::string_view(h.data(), h.size()));
}

WavWriter::~WavWriter()
{
    try {
        finish();
    } catch (...) {
        // A destructor must not throw; the file keeps the header of its last whole piece.
    }
}

void WavWriter::flush()
{
    if (pendingBytes_ == 0) {
        return;
    }
    try {
        file_.write(std::string_view(pending_.data(), pendingBytes_));
    } catch (const OutputFileError&) {
        // The file ends at the last whole piece, which the header already counts.
        finished_ = true;
        throw;
    }
    sampleCount_ += pendingBytes_ / kBytesPerSample;
    pendingBytes_ = 0;
    const auto h = wavHeader(sampleCount_, sampleRate_hz_);
    file_.writeAt(0, std::string_view(h.data(), h.size()));
}

void WavWriter::append(std::span<const std::int16_t> samples)
{
    if (finished_) {
        return;
    }
    for (const std::int16_t sample : samples) {
        if (sampleCount_ + pendingBytes_ / kBytesPerSample >= kMaxSamples) {
            break;
        }
        put16(pending_.data() + pendingBytes_, static_cast<std::uint16_t>(sample));
        pendingBytes_ += kBytesPerSample;
        if (pendingBytes_ == pending_.size()) {
            flush();
        }
    }
}

void WavWriter::finish()
{
    if (finished_) {
        return;
    }
    flush();
    finished_ = true;
    file_.close();
}

} // namespace pwisp
