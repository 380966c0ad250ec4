// Colour indices to the 32-bit XRGB pixels the window takes, through the screen's palette: the
// first step of every present, kept apart from SDL for the tests and the benchmark.
#pragma once

#include "display_profile.h"
#include "frame_buffer.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pwisp {

// One entry per byte value, so a stray index shows black instead of reading past the end.
using ArgbTable = std::array<std::uint32_t, 256>;

ArgbTable argbTable(const std::array<Rgb, 16>& palette);

// out[x] = table[indices[x]] for count pixels. Indices below 16 (all a picture holds) go sixteen
// at a time through byte shuffles where the processor has them.
void convertPixels(const std::uint8_t* indices, const ArgbTable& table, std::uint32_t* out, std::size_t count);

// Writes frame's pixels to target, whose rows are pitch_bytes apart.
void convertToArgb(const FrameBuffer& frame, const ArgbTable& table, void* target, std::ptrdiff_t pitch_bytes);

} // namespace pwisp
