// A picture of colour indices, one byte a pixel, row by row from the top-left corner.
#pragma once

#include <cstdint>
#include <vector>

namespace pwisp {

class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width_px, int height_px) { resize(width_px, height_px); }

    void resize(int width_px, int height_px)
    {
        width_px_ = width_px;
        height_px_ = height_px;
        pixels_.assign(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px), 0);
    }
    void fill(std::uint8_t color) { pixels_.assign(pixels_.size(), color); }

    int width() const { return width_px_; }
    int height() const { return height_px_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_px_ && y < height_px_; }

    std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, std::uint8_t color) { pixels_[index(x, y)] = color; }
    // Writes only when (x, y) is on the picture: shapes are clipped, never rejected.
    void plot(int x, int y, std::uint8_t color)
    {
        if (contains(x, y)) {
            set(x, y, color);
        }
    }

    std::uint8_t* row(int y) { return pixels_.data() + index(0, y); }
    const std::uint8_t* row(int y) const { return pixels_.data() + index(0, y); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    friend bool operator==(const FrameBuffer&, const FrameBuffer&) = default;

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px_) + static_cast<std::size_t>(x);
    }

    int width_px_ = 0;
    int height_px_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace pwisp
