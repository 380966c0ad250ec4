// window_picture PICTURE.png WIDTH HEIGHT OUT.png: the picture as the window shows it on an output
// of WIDTH x HEIGHT pixels with its default scaling (4:3, sharp): the same fit, maps and scaler,
// black bars round it. Prints "rect X Y W H whole WX WY". The page's browser test holds a
// screenshot of the page against it.
#include "picture_fit.h"
#include "software_scaler.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <png.h>
#include <string>
#include <vector>

namespace {

// Turns one PNG into another by way of the scaler. readRgba decodes the file to RGBA bytes, main
// packs them into 32-bit pixels, and fitPicture and scaleMaps give the rectangle and maps that
// scaleBlock uses to draw into a black output. The result is unpacked to bytes and written, and
// the rectangle is printed last, so that line appears only once the file has been written.
bool readRgba(const char* path, png_image& image, std::vector<std::uint8_t>& pixels)
{
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0) {
        return false;
    }
    // Set between the two read calls: the first fills in the file's own format, and this asks the
    // second to convert to four bytes a pixel. PNG_IMAGE_SIZE depends on it as well.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: window_picture PICTURE.png WIDTH HEIGHT OUT.png\n";
        return 2;
    }
    // Zeroed because libpng expects every field but the version to be clear before reading.
    png_image source{};
    std::vector<std::uint8_t> rgba;
    if (!readRgba(argv[1], source, rgba)) {
        std::cerr << "window_picture: cannot read " << argv[1] << ": " << source.message << '\n';
        return 1;
    }
    const int width_px = std::stoi(argv[2]);
    const int height_px = std::stoi(argv[3]);
    const int pictureWidth_px = static_cast<int>(source.width);
    const int pictureHeight_px = static_cast<int>(source.height);

    std::vector<std::uint32_t> xrgb(static_cast<std::size_t>(pictureWidth_px) * pictureHeight_px);
    for (std::size_t i = 0; i < xrgb.size(); ++i) {
        // Alpha is dropped and the top byte stays 0: bytes 12 34 56 (hex) become 0x00123456.
        xrgb[i] = (std::uint32_t{rgba[4 * i]} << 16U) | (std::uint32_t{rgba[4 * i + 1]} << 8U) | rgba[4 * i + 2];
    }
    const pwisp::PictureFit fit =
        pwisp::fitPicture(width_px, height_px, pictureWidth_px, pictureHeight_px, true, pwisp::Scaling::sharp);
    const pwisp::ScaleMaps maps = pwisp::scaleMaps(fit, pictureWidth_px, pictureHeight_px, pwisp::Scaling::sharp);
    // The zero fill is what makes the bars black, as scaleBlock draws only the fitted rectangle.
    std::vector<std::uint32_t> output(static_cast<std::size_t>(width_px) * height_px, 0);
    pwisp::ScaleScratch scratch;
    const std::ptrdiff_t pitch_bytes = static_cast<std::ptrdiff_t>(width_px) * 4;
    // Starts at the rectangle's corner but steps by whole output rows, so the bars are left alone.
    // At width 1280, x 0 and y 32 the offset is 40960 pixels.
    pwisp::scaleBlock(xrgb.data(), pictureWidth_px, maps, 0, fit.rect.height_px, 0, fit.rect.width_px,
                      output.data() + static_cast<std::ptrdiff_t>(fit.rect.y_px) * width_px + fit.rect.x_px,
                      pitch_bytes, scratch);

    std::vector<std::uint8_t> out(output.size() * 4);
    for (std::size_t i = 0; i < output.size(); ++i) {
        out[4 * i] = static_cast<std::uint8_t>(output[i] >> 16U);
        out[4 * i + 1] = static_cast<std::uint8_t>(output[i] >> 8U);
        out[4 * i + 2] = static_cast<std::uint8_t>(output[i]);
        // Opaque throughout, since the packed pixels carry no alpha.
        out[4 * i + 3] = 255;
    }
    png_image written{};
    written.version = PNG_IMAGE_VERSION;
    written.width = static_cast<png_uint_32>(width_px);
    written.height = static_cast<png_uint_32>(height_px);
    written.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&written, argv[4], 0, out.data(), 0, nullptr) == 0) {
        std::cerr << "window_picture: cannot write " << argv[4] << ": " << written.message << '\n';
        return 1;
    }
    std::cout << "rect " << fit.rect.x_px << ' ' << fit.rect.y_px << ' ' << fit.rect.width_px << ' '
              << fit.rect.height_px << " whole " << fit.wholeX << ' ' << fit.wholeY << '\n';
    return 0;
}
