// Picks a glyph out of the screen font of a given cell height.
#include "font.h"

#include "font_data.h"

#include <cstddef>
#include <stdexcept>

namespace pwisp {

std::span<const std::uint8_t> glyphRows(int cellHeight_px, std::uint8_t code)
{
    const std::size_t first = code;
    switch (cellHeight_px) {
    case 8:
        return std::span<const std::uint8_t>(font_data::kGlyphs8).subspan(first * 8, 8);
    case 14:
        return std::span<const std::uint8_t>(font_data::kGlyphs14).subspan(first * 14, 14);
    case 16:
        return std::span<const std::uint8_t>(font_data::kGlyphs16).subspan(first * 16, 16);
    default:
        throw std::invalid_argument("no screen font of that cell height");
    }
}

} // namespace pwisp
