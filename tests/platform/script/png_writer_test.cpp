// PNG output: the picture read back shows each pixel in its palette colour, as an 8-bit palette
// image, and the same picture always gives the same bytes.
#include "png_writer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <png.h>
#include <stdexcept>
#include <vector>

namespace pwisp {
namespace {

// Writes a small picture with writePng and checks the file from outside, once through libpng's own
// reader and once as raw bytes. The fixture supplies the same frame and palette to the tests,
// which write under a scratch directory and read back from there. readBytes gives the raw
// contents, or an empty vector when the file cannot be opened.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class PngWriterTest : public ::testing::Test {
protected:
    PngWriterTest() : frame_(7, 3)
    {
        for (int y = 0; y < frame_.height(); ++y) {
            for (int x = 0; x < frame_.width(); ++x) {
                // Row 0 holds indices 0 to 6, row 1 holds 5 to 11, and row 2 holds 10 to 15 and
                // then 0, so all sixteen colours appear. Index 3 occurs once, at (3, 0).
                frame_.set(x, y, static_cast<std::uint8_t>((x + 5 * y) % 16));
            }
        }
        palette_ = kStandardPalette;
        palette_[3] = Rgb{1, 2, 3}; // a palette of the moment, not the standard one
    }
    std::filesystem::path scratch(const std::string& name) const
    {
        // Only this directory is created; a further directory inside the name is left to the
        // caller.
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "pwisp_png_test";
        std::filesystem::create_directories(dir);
        return dir / name;
    }

    FrameBuffer frame_;
    std::array<Rgb, 16> palette_{};
};

TEST_F(PngWriterTest, ReadsBackAsThePictureThroughThePalette)
{
    const std::filesystem::path path = scratch("picture.png");
    writePng(path, frame_, palette_);

    png_image image{};
    // libpng refuses the read unless the version is set first.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.string().c_str()), 0) << image.message;
    EXPECT_EQ(image.width, 7U);
    EXPECT_EQ(image.height, 3U);
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0U) << "not a palette image";
    // The file's own format has to be checked before this line overwrites it with the one wanted
    // for reading. PNG_IMAGE_SIZE depends on it too: 7 * 3 pixels of 3 bytes make 63.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the offset calculation below relies on.
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;

    for (int y = 0; y < frame_.height(); ++y) {
        for (int x = 0; x < frame_.width(); ++x) {
            const Rgb& want = palette_[frame_.at(x, y)];
            // Pixel (2, 1) starts at byte 3 * (1 * 7 + 2) = 27.
            const std::size_t at = 3 * static_cast<std::size_t>(y * frame_.width() + x);
            EXPECT_EQ((Rgb{rgb[at], rgb[at + 1], rgb[at + 2]}), want) << "pixel " << x << "," << y;
        }
    }

    // IHDR right after the signature: bit depth 8, colour type 3 (palette).
    const std::vector<std::uint8_t> bytes = readBytes(path);
    // The signature takes 8 bytes, the chunk length and type 4 each, width and height 4 each,
    // which puts the bit depth at byte 24. An unreadable file stops here instead of being indexed.
    ASSERT_GT(bytes.size(), 26U);
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 3);
}

TEST_F(PngWriterTest, TheSamePictureGivesTheSameBytesWithoutATimeChunk)
{
    writePng(scratch("a.png"), frame_, palette_);
    writePng(scratch("b.png"), frame_, palette_);
    const std::vector<std::uint8_t> first = readBytes(scratch("a.png"));
    EXPECT_EQ(first, readBytes(scratch("b.png")));
    // Built from iterators, so zero bytes in the file do not cut the search short.
    const std::string text(first.begin(), first.end());
    EXPECT_EQ(text.find("tIME"), std::string::npos);
}

TEST_F(PngWriterTest, AnUnwritablePathIsNamed)
{
    const std::filesystem::path path = scratch("no_dir_here") / "x.png";
    // A directory left by an earlier run would make the path writable.
    std::filesystem::remove_all(path.parent_path());
    try {
        writePng(path, frame_, palette_);
        FAIL() << "wrote " << path;
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace pwisp
