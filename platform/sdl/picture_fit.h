// Where the picture goes in the window: the 4:3 rectangle it is stretched to, and the whole
// multiple of 640x480 a new window opens at. Plain arithmetic, kept apart from SDL for the tests.
#pragma once

namespace pwisp {

struct PixelRect {
    int x_px = 0;
    int y_px = 0;
    int width_px = 0;
    int height_px = 0;
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Every picture (640x480, 640x350, 320x200 or the 640x400 text screen) filled a 4:3 tube, so it
// is shown in the largest 4:3 rectangle the output holds, centred, with black bars beside it.
PixelRect fourByThreeRect(int outputWidth_px, int outputHeight_px);

// The largest whole multiple of 640x480 that fits the usable desktop, at least 1.
int largestWholeScale(int usableWidth_px, int usableHeight_px);

inline constexpr int kBaseWindowWidth_px = 640;
inline constexpr int kBaseWindowHeight_px = 480;

} // namespace pwisp
