// The WAV file the headless machine writes: every field of its header, the header kept true as
// the file grows, the samples as rendered, and an unwritable path named.
#include "music_string.h"
#include "speaker_synth.h"
#include "wav_probe.h"
#include "wav_writer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace pwisp {
namespace {

std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t little(const std::string& bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8U * i);
    }
    return value;
}

std::filesystem::path scratch(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "pwisp_wav_writer_test";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// Each field of the 44-byte header of a 16-bit mono PCM file, as a player reads it.
struct Field {
    const char* name;
    std::size_t at;
    std::size_t size; // 4 or 2 for numbers; a tag when tag is set
    std::uint32_t value;
    const char* tag = nullptr;
};

void expectHeader(const std::string& bytes, std::uint32_t sampleCount)
{
    ASSERT_GE(bytes.size(), 44U);
    const std::uint32_t dataBytes = 2 * sampleCount;
    const std::vector<Field> fields{
        {"RIFF tag", 0, 4, 0, "RIFF"},
        {"RIFF size: everything after these eight bytes", 4, 4, 36 + dataBytes},
        {"WAVE tag", 8, 4, 0, "WAVE"},
        {"fmt tag", 12, 4, 0, "fmt "},
        {"format block size", 16, 4, 16},
        {"format: PCM", 20, 2, 1},
        {"channels: mono", 22, 2, 1},
        {"sample rate", 24, 4, 48000},
        {"byte rate: rate x channels x 2 bytes", 28, 4, 96000},
        {"block align: channels x 2 bytes", 32, 2, 2},
        {"bits per sample", 34, 2, 16},
        {"data tag", 36, 4, 0, "data"},
        {"data size", 40, 4, dataBytes},
    };
    for (const Field& field : fields) {
        if (field.tag != nullptr) {
            EXPECT_EQ(bytes.substr(field.at, field.size), field.tag) << field.name;
        } else {
            EXPECT_EQ(little(bytes, field.at, field.size), field.value) << field.name;
        }
    }
}

TEST(WavWriter, EveryHeaderFieldAfterFinish)
{
    for (const std::uint32_t count : {0U, 1U, 48000U, 100001U}) {
        const std::filesystem::path path = scratch("fields.wav");
        {
            WavWriter wav(path, kSampleRate_hz);
            wav.append(std::vector<std::int16_t>(count, 3));
            wav.finish();
        }
        const std::string bytes = contentsOf(path);
        SCOPED_TRACE(count);
        expectHeader(bytes, count);
        EXPECT_EQ(bytes.size(), 44U + 2U * count);
    }
}

// Read while it is still being written, the file is always a valid shorter one: its header counts
// exactly the samples it holds, so a run stopped at any point leaves a file a player reads.
TEST(WavWriter, TheHeaderCountsWhatTheFileHoldsWhileItGrows)
{
    const std::filesystem::path path = scratch("growing.wav");
    WavWriter wav(path, kSampleRate_hz);
    expectHeader(contentsOf(path), 0);
    std::uint32_t appended = 0;
    bool grew = false;
    for (int piece = 0; piece < 40; ++piece) {
        wav.append(std::vector<std::int16_t>(4801, static_cast<std::int16_t>(piece)));
        appended += 4801;
        const std::string bytes = contentsOf(path);
        const auto held = static_cast<std::uint32_t>((bytes.size() - 44) / 2);
        SCOPED_TRACE(appended);
        expectHeader(bytes, held);
        EXPECT_EQ(bytes.size() % 2, 0U);
        EXPECT_LE(held, appended);
        // Held back no more than one piece of the writer's own.
        EXPECT_LT(appended - held, 65536U / 2);
        grew = grew || held > 0;
    }
    EXPECT_TRUE(grew);
    wav.finish();
    expectHeader(contentsOf(path), appended);
}

TEST(WavWriter, TheFileHoldsTheSamplesAsRendered)
{
    MusicPlayer player;
    MusicState state;
    readMusicString("T150 O3 L8 F G", state, [&](const MusicEntry& e) { ASSERT_TRUE(player.tryAppend(e)); });
    SpeakerSynth synth;
    player.start();
    std::vector<std::int16_t> samples(48000);
    synth.render(player, samples);

    const std::filesystem::path path = scratch("rendered.wav");
    {
        WavWriter wav(path, kSampleRate_hz);
        const std::span<const std::int16_t> all(samples);
        wav.append(all.first(1000));
        wav.append(all.subspan(1000));
        wav.finish();
        wav.append(all.first(10)); // ignored after finish
    }
    EXPECT_EQ(std::filesystem::file_size(path), 44 + 2 * samples.size());
    const wav_probe::Sound sound = wav_probe::readWav(path);
    EXPECT_EQ(sound.sampleRate_hz, kSampleRate_hz);
    EXPECT_EQ(sound.samples, samples);
}

TEST(WavWriter, AnUnwritablePathIsNamedWithTheReason)
{
    const auto path = std::filesystem::path(::testing::TempDir()) / "no such directory" / "x.wav";
    try {
        WavWriter wav(path, kSampleRate_hz);
        FAIL() << "no error";
    } catch (const WavWriteError& error) {
        EXPECT_EQ(std::string(error.what()), path.string() + ": cannot write the sound (No such file or directory)");
    }
}

} // namespace
} // namespace pwisp
