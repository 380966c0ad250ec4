// Writes a picture of colour indices as a PNG, one PNG pixel per screen pixel.
#pragma once

#include "display_profile.h"
#include "frame_buffer.h"

#include <array>
#include <filesystem>
#include <stdexcept>

namespace pwisp {

// A picture that could not be written; the message names the file and why.
class PngWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Written whole under a temporary name and renamed into place, so the path never holds a part of
// a picture. Throws PngWriteError, naming the file and why, when it cannot be written.
void writePng(const std::filesystem::path& path, const FrameBuffer& frame, const std::array<Rgb, 16>& palette);

} // namespace pwisp
