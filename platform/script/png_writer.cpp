// Writes the machine's picture as an 8-bit palette PNG through libpng. The same picture always
// gives the same bytes: no time chunk, fixed compression settings.
#include "png_writer.h"

#include "output_file.h"
#include "shown_text.h"
#include "utf8_path.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <png.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace pwisp {

namespace {

struct PngSink {
    std::vector<std::uint8_t>* bytes = nullptr;
};

void appendToSink(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->bytes->insert(sink->bytes->end(), data, data + length);
}

void flushNothing(png_structp /*png*/)
{
}

// libpng reports errors by longjmp, so this function holds nothing that needs a destructor:
// every C++ object it touches lives in the caller. Returns false when libpng gave up.
bool encodeIndexed(const FrameBuffer& frame, const png_color* colors, int colorCount, PngSink* sink)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    png_set_write_fn(png, sink, appendToSink, flushNothing);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width()), static_cast<png_uint_32>(frame.height()), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_PLTE(png, info, colors, colorCount);
    png_write_info(png, info);
    for (int y = 0; y < frame.height(); ++y) {
        // libpng only reads the row; its interface is older than const.
        png_write_row(png, const_cast<png_bytep>(frame.row(y)));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void writePng(const std::filesystem::path& path, const FrameBuffer& frame, const std::array<Rgb, 16>& palette)
{
    const std::string name = shownText(utf8Name(path));
    if (frame.width() <= 0 || frame.height() <= 0) {
        throw PngWriteError(name + ": cannot write an empty picture");
    }
    for (const std::uint8_t index : frame.pixels()) {
        if (index >= palette.size()) {
            throw PngWriteError(name + ": colour index " + std::to_string(index) + " outside the palette");
        }
    }

    std::array<png_color, 16> colors{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colors[i] = png_color{palette[i].r, palette[i].g, palette[i].b};
    }

    std::vector<std::uint8_t> bytes;
    PngSink sink{&bytes};
    if (!encodeIndexed(frame, colors.data(), static_cast<int>(colors.size()), &sink)) {
        throw PngWriteError(name + ": cannot encode the picture as PNG");
    }

    try {
        replaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "picture");
    } catch (const OutputFileError& error) {
        throw PngWriteError(error.what());
    }
}

} // namespace pwisp
