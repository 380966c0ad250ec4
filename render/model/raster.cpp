// The pixel rules of the drawing model: the midpoint circle with the profile's aspect, boxes, and
// the flood fill by horizontal runs.
#include "raster.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace pwisp {

namespace {

// A vertical circle offset squeezed by the aspect. The fraction is dropped from the magnitude and
// the sign put back afterwards, so a circle reaches exactly as far up as down.
int squeezeVertical(int offset_px, int circleAspect)
{
    if (circleAspect == 256) {
        return offset_px;
    }
    const long long magnitude = std::llabs(static_cast<long long>(offset_px));
    const long long squeezed = (magnitude * circleAspect + 128) / 256;
    return static_cast<int>(offset_px < 0 ? -squeezed : squeezed);
}

void plotWide(FrameBuffer& frame, long long x, long long y, std::uint8_t color)
{
    if (x >= 0 && y >= 0 && x < frame.width() && y < frame.height()) {
        frame.set(static_cast<int>(x), static_cast<int>(y), color);
    }
}

void plotCircleOctants(FrameBuffer& frame, PixelPoint centre, int x, int y, int circleAspect, std::uint8_t color)
{
    // (horizontal, vertical) offsets of the eight symmetric points; only the vertical is squeezed.
    const int pairs[8][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
    for (const auto& pair : pairs) {
        const long long px = static_cast<long long>(centre.x) + pair[0];
        // Pixel rows grow downward, so an upward offset is subtracted.
        const long long py = static_cast<long long>(centre.y) - squeezeVertical(pair[1], circleAspect);
        plotWide(frame, px, py, color);
    }
}

struct ClippedSpan {
    int first = 0;
    int last = -1; // first > last: nothing on the picture
};

ClippedSpan clip(int a, int b, int size)
{
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    return ClippedSpan{std::max(low, 0), std::min(high, size - 1)};
}

// Row scans of the fill, eight pixels at a time where they can: a whole-screen fill spends
// nearly all its time looking along rows of one colour.
int findColor(const std::uint8_t* row, int from, int end, std::uint8_t color)
{
    // Runs are often a pixel or two (combs, outlines), where a library call costs more than it saves.
    const int quickEnd = std::min(end, from + 8);
    for (int x = from; x < quickEnd; ++x) {
        if (row[x] == color) {
            return x;
        }
    }
    from = quickEnd;
    if (from >= end) {
        return end;
    }
    const void* found = std::memchr(row + from, color, static_cast<std::size_t>(end - from));
    return found == nullptr ? end : static_cast<int>(static_cast<const std::uint8_t*>(found) - row);
}

int findOtherColor(const std::uint8_t* row, int from, int end, std::uint8_t color)
{
    int x = from;
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t all = 0x0101010101010101ULL * color;
        while (x + 8 <= end) {
            std::uint64_t word = 0;
            std::memcpy(&word, row + x, sizeof word);
            const std::uint64_t differs = word ^ all;
            if (differs != 0) {
                return x + std::countr_zero(differs) / 8;
            }
            x += 8;
        }
    }
    while (x < end && row[x] == color) {
        ++x;
    }
    return x;
}

void fillRowSpan(FrameBuffer& frame, int y, int first, int last, std::uint8_t color)
{
    std::memset(frame.row(y) + first, color, static_cast<std::size_t>(last - first + 1));
}

} // namespace

void drawCircleOutline(FrameBuffer& frame, PixelPoint centre, int radius_px, int circleAspect, std::uint8_t color)
{
    if (radius_px < 0) {
        return;
    }
    int x = 0;
    int y = radius_px;
    int d = 1 - radius_px;
    for (;;) {
        plotCircleOctants(frame, centre, x, y, circleAspect, color);
        if (x >= y) {
            break;
        }
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

void drawBoxOutline(FrameBuffer& frame, PixelPoint a, PixelPoint b, std::uint8_t color)
{
    const ClippedSpan columns = clip(a.x, b.x, frame.width());
    const ClippedSpan rows = clip(a.y, b.y, frame.height());
    const int top = std::min(a.y, b.y);
    const int bottom = std::max(a.y, b.y);
    const int left = std::min(a.x, b.x);
    const int right = std::max(a.x, b.x);
    if (columns.first <= columns.last) {
        for (const int y : {top, bottom}) {
            if (y >= 0 && y < frame.height()) {
                fillRowSpan(frame, y, columns.first, columns.last, color);
            }
        }
    }
    for (int y = rows.first; y <= rows.last; ++y) {
        frame.plot(left, y, color);
        frame.plot(right, y, color);
    }
}

void drawBoxFilled(FrameBuffer& frame, PixelPoint a, PixelPoint b, std::uint8_t color)
{
    const ClippedSpan columns = clip(a.x, b.x, frame.width());
    const ClippedSpan rows = clip(a.y, b.y, frame.height());
    if (columns.first > columns.last) {
        return;
    }
    for (int y = rows.first; y <= rows.last; ++y) {
        fillRowSpan(frame, y, columns.first, columns.last, color);
    }
}

void floodFillRuns(FrameBuffer& frame, PixelPoint start, std::uint8_t color)
{
    if (!frame.contains(start.x, start.y) || frame.at(start.x, start.y) == color) {
        return;
    }
    // Seeds are pixels known to be reachable; each one waits here instead of on the call stack,
    // so a picture of thousands of one-pixel runs costs a vector, not a stack overflow. A pixel
    // is seeded at most once per run of its neighbouring rows, which bounds the vector by the
    // picture's size.
    struct Seed {
        int x = 0;
        int y = 0;
    };
    std::vector<Seed> pending;
    pending.reserve(256);
    pending.push_back(Seed{start.x, start.y});
    const int width = frame.width();
    const int height = frame.height();
    while (!pending.empty()) {
        const Seed seed = pending.back();
        pending.pop_back();
        std::uint8_t* row = frame.row(seed.y);
        if (row[seed.x] == color) {
            continue; // filled through another run since it was seeded
        }
        int left = seed.x;
        while (left > 0 && row[left - 1] != color) {
            --left;
        }
        const int right = findColor(row, seed.x + 1, width, color) - 1;
        std::memset(row + left, color, static_cast<std::size_t>(right - left + 1));
        for (const int y : {seed.y - 1, seed.y + 1}) {
            if (y < 0 || y >= height) {
                continue;
            }
            const std::uint8_t* next = std::as_const(frame).row(y);
            // One seed for each stretch of unfilled pixels touching this run.
            for (int x = findOtherColor(next, left, right + 1, color); x <= right;
                 x = findOtherColor(next, findColor(next, x, right + 1, color), right + 1, color)) {
                pending.push_back(Seed{x, y});
            }
        }
    }
}

} // namespace pwisp
