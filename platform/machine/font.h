// Bitmap fonts of the PC character set (code page 437 order), 8 pixels wide, in the three cell
// heights the screens use: 8 (profile 1), 14 (profile 9) and 16 (profile 12, text screen).
#pragma once

#include <cstdint>
#include <span>

namespace pwisp {

// One byte a glyph row, the leftmost pixel in the high bit; 256 glyphs of cellHeight_px rows.
// cellHeight_px must be 8, 14 or 16.
std::span<const std::uint8_t> glyphRows(int cellHeight_px, std::uint8_t code);

} // namespace pwisp
