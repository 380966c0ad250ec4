// A picture of colour indices, one byte a pixel, row by row from the top-left corner. Every
// write stamps the rows it may touch, so a reader that saw the picture at some stamp can tell
// which rows may have changed since without comparing the others.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace pwisp {

class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width_px, int height_px) { resize(width_px, height_px); }
    // A copy goes on from the stamps of its original, so stamps taken of either still compare.
    FrameBuffer(const FrameBuffer& other)
        : width_px_(other.width_px_), height_px_(other.height_px_), pixels_(other.pixels_),
          rowStamps_(other.rowStamps_), currentStamp_(other.currentStamp_.load(std::memory_order_relaxed))
    {
    }
    FrameBuffer(FrameBuffer&& other) noexcept
        : width_px_(other.width_px_), height_px_(other.height_px_), pixels_(std::move(other.pixels_)),
          rowStamps_(std::move(other.rowStamps_)), currentStamp_(other.currentStamp_.load(std::memory_order_relaxed))
    {
    }
    // Taking another picture writes every row; the stamps go on from this buffer's own.
    FrameBuffer& operator=(const FrameBuffer& other)
    {
        if (this != &other) {
            width_px_ = other.width_px_;
            height_px_ = other.height_px_;
            pixels_ = other.pixels_;
            rowStamps_.resize(other.rowStamps_.size());
            stampRows(0, height_px_);
        }
        return *this;
    }
    FrameBuffer& operator=(FrameBuffer&& other) noexcept
    {
        width_px_ = other.width_px_;
        height_px_ = other.height_px_;
        pixels_ = std::move(other.pixels_);
        rowStamps_ = std::move(other.rowStamps_);
        stampRows(0, height_px_);
        return *this;
    }
    ~FrameBuffer() = default;

    void resize(int width_px, int height_px)
    {
        width_px_ = width_px;
        height_px_ = height_px;
        pixels_.assign(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px), 0);
        rowStamps_.assign(static_cast<std::size_t>(height_px > 0 ? height_px : 0), 0);
        stampRows(0, height_px);
    }
    void fill(std::uint8_t color)
    {
        pixels_.assign(pixels_.size(), color);
        stampRows(0, height_px_);
    }

    int width() const { return width_px_; }
    int height() const { return height_px_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_px_ && y < height_px_; }

    std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, std::uint8_t color)
    {
        pixels_[index(x, y)] = color;
        stampRows(y, 1);
    }
    // Writes only when (x, y) is on the picture: shapes are clipped, never rejected.
    void plot(int x, int y, std::uint8_t color)
    {
        if (contains(x, y)) {
            set(x, y, color);
        }
    }

    // Row y, to be written within that row only.
    std::uint8_t* row(int y)
    {
        stampRows(y, 1);
        return pixels_.data() + index(0, y);
    }
    // Rows first to first + count - 1 as one run of bytes, for writes that span several rows.
    std::uint8_t* rows(int first, int count)
    {
        stampRows(first, count);
        return pixels_.data() + index(0, first);
    }
    const std::uint8_t* row(int y) const { return pixels_.data() + index(0, y); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // The stamp of the last write to row y.
    std::uint64_t rowStamp(int y) const { return rowStamps_[static_cast<std::size_t>(y)]; }
    // Starts a new stamp: every row of this picture written from now on gets a stamp above the
    // one returned, and every row written before has one at most that high. A reader that takes
    // a stamp when it copies the picture later needs to look again only at the rows stamped
    // higher. Taking a stamp is reading, so it works on a picture the reader may not change.
    std::uint64_t takeStamp() const { return currentStamp_.fetch_add(1, std::memory_order_relaxed); }

    // The same picture: the stamps say when, not what.
    friend bool operator==(const FrameBuffer& a, const FrameBuffer& b)
    {
        return a.width_px_ == b.width_px_ && a.height_px_ == b.height_px_ && a.pixels_ == b.pixels_;
    }

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px_) + static_cast<std::size_t>(x);
    }
    void stampRows(int first, int count)
    {
        // A plain load: writes only read the stamp, readers move it on.
        const std::uint64_t stamp = currentStamp_.load(std::memory_order_relaxed);
        for (int y = first; y < first + count; ++y) {
            rowStamps_[static_cast<std::size_t>(y)] = stamp;
        }
    }

    int width_px_ = 0;
    int height_px_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint64_t> rowStamps_;
    mutable std::atomic<std::uint64_t> currentStamp_{1};
};

} // namespace pwisp
