// Palette conversion of the frame buffer for texture upload.
#include "platform/sdl/picture_convert.h"

namespace pwisp {

ArgbTable argbTable(const std::array<Rgb, 16>& palette)
{
    ArgbTable argb{};
    argb.fill(0xFF000000U);
    for (std::size_t index = 0; index < palette.size(); ++index) {
        const Rgb colour = palette[index];
        argb[index] = 0xFF000000U | (std::uint32_t{colour.r} << 16U) | (std::uint32_t{colour.g} << 8U) |
                      std::uint32_t{colour.b};
    }
    return argb;
}

void convertToArgb(const FrameBuffer& frame, const ArgbTable& table, void* target, std::ptrdiff_t pitch_bytes)
{
    const auto width = static_cast<std::size_t>(frame.width());
    auto* rows = static_cast<unsigned char*>(target);
    for (int y = 0; y < frame.height(); ++y) {
        const std::uint8_t* source = frame.row(y);
        auto* out = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * pitch_bytes);
        for (std::size_t x = 0; x < width; ++x) {
            out[x] = table[source[x]];
        }
    }
}

} // namespace pwisp
