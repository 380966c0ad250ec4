// Writes a picture of colour indices as a PNG, one PNG pixel per screen pixel.
#pragma once

#include "frame_buffer.h"
#include "display_profile.h"

#include <array>
#include <filesystem>

namespace pwisp {

// Throws std::runtime_error naming the path when the file cannot be written.
void writePng(const std::filesystem::path& path, const FrameBuffer& frame, const std::array<Rgb, 16>& palette);

} // namespace pwisp
