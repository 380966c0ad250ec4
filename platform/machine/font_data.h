// The glyph tables behind glyphRows (generated into font_data.cpp by tools/extract_fonts.py).
// Private to the machine model: everyone else asks font.h.
#pragma once

#include <array>
#include <cstdint>

namespace pwisp::font_data {

extern const std::array<std::uint8_t, 256 * 8> kGlyphs8;
extern const std::array<std::uint8_t, 256 * 14> kGlyphs14;
extern const std::array<std::uint8_t, 256 * 16> kGlyphs16;

} // namespace pwisp::font_data
