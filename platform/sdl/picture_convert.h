// Colour indices to the 32-bit ARGB pixels a texture takes, through the screen's palette: the
// work of every frame the window shows, kept apart from SDL for the benchmark.
#pragma once

#include "platform/frame_buffer.h"
#include "render/display_profile.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pwisp {

// One entry per byte value, so a stray index shows black instead of reading past the end.
using ArgbTable = std::array<std::uint32_t, 256>;

ArgbTable argbTable(const std::array<Rgb, 16>& palette);

// Writes frame's pixels to target, whose rows are pitch_bytes apart (a locked texture's pitch).
void convertToArgb(const FrameBuffer& frame, const ArgbTable& table, void* target, std::ptrdiff_t pitch_bytes);

} // namespace pwisp
