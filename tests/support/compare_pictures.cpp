// compare_pictures PRODUCED GOLDEN: exit 0 when two palette PNGs show the same picture, pixel for
// pixel by colour index and by the colour each index stands for; otherwise exit 1 and say where
// they first differ. The golden picture tests use it, so that a zlib of another version (other
// PNG bytes, same picture) is no failure while one wrong pixel or palette entry is.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <png.h>
#include <string>
#include <vector>

namespace {

// Each row holds one byte per pixel, a palette index and not a colour. The palette is kept beside
// it because an index alone does not say which colour is shown.
struct IndexedPicture {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_color> palette;
    std::vector<std::vector<png_byte>> rows;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Fills why just when it returns nullopt, so the caller can print the reason for the read that
// failed.
std::optional<IndexedPicture> readIndexed(const std::string& path, std::string& why)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        why = "cannot open " + path;
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    IndexedPicture picture;
    // With no error handlers given, libpng reports a failed read by jumping back to this point,
    // which frees its structures and names the path.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        why = path + " is no readable PNG";
        return std::nullopt;
    }
    png_init_io(png, file.get());
    // Packing spreads indices of 1, 2 or 4 bits to a byte each. Without it a 4-bit row of 640
    // pixels would fill 320 bytes, and the copy of width bytes below would overrun it.
    png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        why = path + " holds no colour indices";
        return std::nullopt;
    }
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    png_colorp colors = nullptr;
    int colorCount = 0;
    png_get_PLTE(png, info, &colors, &colorCount);
    picture.palette.assign(colors, colors + colorCount);
    png_bytepp rows = png_get_rows(png, info);
    for (png_uint_32 y = 0; y < picture.height; ++y) {
        // The rows belong to libpng and go with its read structure, so they are copied before it
        // is destroyed.
        picture.rows.emplace_back(rows[y], rows[y] + picture.width);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return picture;
}

std::optional<png_color> colorOf(const IndexedPicture& picture, png_byte index)
{
    // A pixel may name an index past the end of the palette; it then has no colour instead of an
    // out-of-range read.
    if (index >= picture.palette.size()) {
        return std::nullopt;
    }
    return picture.palette[index];
}

bool sameColor(const std::optional<png_color>& a, const std::optional<png_color>& b)
{
    // Two missing colours count as equal, a missing one against a present one as different.
    if (!a || !b) {
        return !a && !b;
    }
    return a->red == b->red && a->green == b->green && a->blue == b->blue;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: compare_pictures PRODUCED GOLDEN\n";
        return 2;
    }
    std::string why;
    const std::optional<IndexedPicture> produced = readIndexed(argv[1], why);
    // The golden picture is read only once the produced one has loaded, so why still tells of the
    // first failure.
    const std::optional<IndexedPicture> golden = produced ? readIndexed(argv[2], why) : std::nullopt;
    if (!produced || !golden) {
        std::cout << why << '\n';
        return 1;
    }
    // Sizes must agree before the loops, which index both pictures by the golden one's bounds.
    if (produced->width != golden->width || produced->height != golden->height) {
        std::cout << "size " << produced->width << 'x' << produced->height << " instead of " << golden->width << 'x'
                  << golden->height << '\n';
        return 1;
    }
    for (png_uint_32 y = 0; y < golden->height; ++y) {
        for (png_uint_32 x = 0; x < golden->width; ++x) {
            const png_byte have = produced->rows[y][x];
            const png_byte want = golden->rows[y][x];
            // Both tests are needed: index 3 in both pictures still differs if the palettes give
            // it other colours, and equal colours under different indices differ too. Palette
            // entries that no pixel uses are not compared.
            if (have != want || !sameColor(colorOf(*produced, have), colorOf(*golden, want))) {
                std::cout << "first difference at (" << x << ", " << y << "): colour " << int{have} << " instead of "
                          << int{want} << '\n';
                return 1;
            }
        }
    }
    return 0;
}
