// Where the picture goes in the window or the page's canvas and how it gets there: the
// rectangle it fills, the whole multiples it is first blown up by, and the multiple of 640x480 a
// new window opens at. Plain arithmetic, one rule for both front ends (the page calls it through
// its bridge), kept apart from SDL and emscripten for the tests.
#pragma once

namespace pwisp {

// How the picture is blown up to its rectangle.
enum class Scaling {
    sharp,   // whole multiples first, then a smooth fit: crisp, even pixels at any window size
    nearest, // straight to the rectangle; pixel widths may differ by one
    integer, // whole multiples only, with black bars round them
};

struct PixelRect {
    int x_px = 0;
    int y_px = 0;
    int width_px = 0;
    int height_px = 0;
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The largest rectangle of shapeWidth:shapeHeight the output holds, centred (centring rounds
// left and up), its free side rounded to the nearest pixel.
PixelRect shapedRect(int outputWidth_px, int outputHeight_px, int shapeWidth, int shapeHeight);

// Every picture (640x480, 640x350, 320x200 or the 640x400 text screen) filled a 4:3 tube, so it
// is shown in the largest 4:3 rectangle the output holds, centred, with black bars beside it.
PixelRect fourByThreeRect(int outputWidth_px, int outputHeight_px);

struct PictureFit {
    PixelRect rect; // where the picture lands on the output; empty for an empty output
    // Sharp scaling draws the picture at these whole multiples first (at least 1 each), then
    // stretches that smoothly to rect; the other scalings leave them at 1.
    int wholeX = 1;
    int wholeY = 1;
    // The picture is drawn straight to rect with nearest-neighbour pixels, no smoothing pass:
    // always for nearest and integer, and for sharp when rect is the whole multiple itself.
    bool direct = true;
    friend constexpr bool operator==(const PictureFit&, const PictureFit&) = default;
};

// How a picture of pictureWidth_px x pictureHeight_px is shown on the output. With fourByThree
// the picture's shape is 4:3 whatever its pixels, else its pixels are square. Integer scaling
// takes whole multiples per axis (equal ones for square pixels); with 4:3 it takes the largest
// pair within 5 % of 4:3, or if none fits, the pair nearest to 4:3. When not even one times the
// picture fits, integer falls back to nearest.
PictureFit fitPicture(int outputWidth_px, int outputHeight_px, int pictureWidth_px, int pictureHeight_px,
                      bool fourByThree, Scaling scaling);

// The black bars beside rect in an output of outputWidth_px x outputHeight_px: up to four
// rectangles that, with rect, cover the output once. Empty ones are left out.
struct Bars {
    PixelRect rects[4];
    int count = 0;
};
Bars barsAround(const PixelRect& rect, int outputWidth_px, int outputHeight_px);

// The largest whole multiple of 640x480 that fits the usable desktop, at least 1.
int largestWholeScale(int usableWidth_px, int usableHeight_px);

inline constexpr int kBaseWindowWidth_px = 640;
inline constexpr int kBaseWindowHeight_px = 480;

} // namespace pwisp
