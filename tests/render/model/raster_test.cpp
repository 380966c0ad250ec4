// Circles, boxes and the span fill on bare frame buffers; the fill is held against a plain
// pixel-by-pixel 4-way fill over patterns chosen to trip span fills and over random pictures.
#include "display_profile.h"
#include "raster.h"

#include <array>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace pwisp {
namespace {

// A fresh frame does not contain this colour, so a pixel found in it was put there by the call
// under test.
constexpr std::uint8_t kInk = 5;

// The obvious fill, one pixel at a time, that the span fill must agree with.
void referenceFill(FrameBuffer& frame, PixelPoint start, std::uint8_t color)
{
    // The bounds check has to come first, as the pixel may be read only if it lies on the picture.
    // A start that already has the fill colour counts as border and ends the fill.
    if (!frame.contains(start.x, start.y) || frame.at(start.x, start.y) == color) {
        return;
    }
    std::deque<PixelPoint> queue{start};
    // Pixels are coloured when they are queued, not when they are taken out. The colour thus
    // doubles as the visited mark, each pixel is queued at most once, and the loop must end.
    frame.set(start.x, start.y, color);
    while (!queue.empty()) {
        const PixelPoint p = queue.front();
        queue.pop_front();
        for (const PixelPoint n :
             {PixelPoint{p.x - 1, p.y}, PixelPoint{p.x + 1, p.y}, PixelPoint{p.x, p.y - 1}, PixelPoint{p.x, p.y + 1}}) {
            if (frame.contains(n.x, n.y) && frame.at(n.x, n.y) != color) {
                frame.set(n.x, n.y, color);
                queue.push_back(n);
            }
        }
    }
}

// How far a colour reaches from a given centre, in pixels and in each direction. A side stays 0 if
// nothing lies beyond the centre there, so an empty picture gives four zeros.
struct Extent {
    int left = 0;
    int right = 0;
    int up = 0;
    int down = 0;
};

Extent extentAround(const FrameBuffer& frame, PixelPoint centre, std::uint8_t color)
{
    Extent e;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.at(x, y) == color) {
                // A pixel on the other side of the centre gives a negative distance, which the
                // maximum discards.
                e.left = std::max(e.left, centre.x - x);
                e.right = std::max(e.right, x - centre.x);
                e.up = std::max(e.up, centre.y - y);
                e.down = std::max(e.down, y - centre.y);
            }
        }
    }
    return e;
}

TEST(Circle, RadiusTwentyReachesAsFarUpAsDownInEveryProfile)
{
    // World radius 20 is 13, 13 and 6 pixels; the aspect squeezes only the vertical offsets.
    struct Case {
        const DisplayProfile& profile;
        int radius_px;
        int across_px;
        int upDown_px;
    };
    // Profile 9 keeps 13 pixels across but only 9 up and down, and profile 1 has 6 and 5. These
    // are the heights after the aspect has been applied to the pixel radius.
    const std::array<Case, 3> cases{{{kProfile12, 13, 13, 13}, {kProfile9, 13, 13, 9}, {kProfile1, 6, 6, 5}}};
    for (const Case& c : cases) {
        FrameBuffer frame(c.profile.width_px, c.profile.height_px);
        // The middle of the picture leaves room on all sides, so no part is clipped and the
        // measured extent is the circle's own.
        const PixelPoint centre{c.profile.width_px / 2, c.profile.height_px / 2};
        drawCircleOutline(frame, centre, c.radius_px, c.profile.circleAspect, kInk);
        const Extent e = extentAround(frame, centre, kInk);
        SCOPED_TRACE("profile " + std::to_string(c.profile.code));
        EXPECT_EQ(e.left, c.across_px);
        EXPECT_EQ(e.right, c.across_px);
        EXPECT_EQ(e.up, c.upDown_px);
        EXPECT_EQ(e.down, c.upDown_px);
        // The outline is symmetric top to bottom pixel for pixel, not only in its extent.
        for (int dy = 0; dy <= c.upDown_px; ++dy) {
            // Compares each row above the centre with its mirror image below, which catches
            // offsets that round differently upwards and downwards.
            for (int dx = -c.across_px; dx <= c.across_px; ++dx) {
                EXPECT_EQ(frame.at(centre.x + dx, centre.y - dy), frame.at(centre.x + dx, centre.y + dy))
                    << dx << "," << dy;
            }
        }
    }
}

TEST(Circle, FillFromTheCentreMakesASolidDiscThatStaysInside)
{
    for (const DisplayProfile& profile : kDisplayProfiles) {
        SCOPED_TRACE("profile " + std::to_string(profile.code));
        FrameBuffer frame(profile.width_px, profile.height_px);
        frame.fill(2); // the fill paints over any colour but its own
        const PixelPoint centre{100, 100};
        drawCircleOutline(frame, centre, 13, profile.circleAspect, kInk);
        // Measured before the fill, as the fill uses the same ink and the outline could not be
        // told apart afterwards.
        const Extent outline = extentAround(frame, centre, kInk);
        floodFillRuns(frame, centre, kInk);
        EXPECT_EQ(extentAround(frame, centre, kInk).up, outline.up);
        for (int y = 0; y < frame.height(); ++y) {
            int first = -1;
            int last = -1;
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.at(x, y) == kInk) {
                    // Keeps the first inked column of the row, while last moves along to the final
                    // one. A row without ink leaves both at -1.
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            const bool insideRows = y >= centre.y - outline.up && y <= centre.y + outline.down;
            // Ink may appear in the outline's rows and in no other. A leak would spread over the
            // rest of the picture and show up in the rows above and below.
            ASSERT_EQ(first >= 0, insideRows) << "row " << y;
            // The insideRows test also keeps the loop from starting at x = -1 on rows without ink.
            for (int x = first; insideRows && x <= last; ++x) {
                ASSERT_EQ(frame.at(x, y), kInk) << "hole at " << x << "," << y;
            }
        }
    }
}

TEST(Circle, OffScreenPartsAreSkipped)
{
    FrameBuffer frame(320, 200);
    // The centre is the bottom left corner, so only a quarter of this circle is on the picture.
    drawCircleOutline(frame, PixelPoint{0, 199}, 30, 213, kInk);
    // The rightmost point is at -1000000 + 1000010 = 10, so nearly all of this huge circle lies
    // off the picture, and its pixels must be skipped instead of written.
    drawCircleOutline(frame, PixelPoint{-1000000, 5}, 1000010, 256, kInk);
    EXPECT_EQ(frame.at(30, 199), kInk);
    // The vertical offset is scaled in 256ths and rounded to nearest: (30 * 213 + 128) / 256 is
    // 25, which puts the top of the circle at row 174. An aspect of 256 would leave it unsqueezed.
    EXPECT_EQ(frame.at(0, 199 - (30 * 213 + 128) / 256), kInk);
}

// Any two opposite corners, in either order and possibly off the picture.
struct BoxCase {
    PixelPoint a;
    PixelPoint b;
};

TEST(Box, FilledAndOutlineShareTheirOuterPixelsAndAreClipped)
{
    const std::array<BoxCase, 6> cases{{
        {{10, 10}, {50, 30}},
        {{50, 30}, {10, 10}},    // corners in either order
        {{7, 7}, {7, 7}},        // a single pixel
        {{-20, 5}, {40, 600}},   // off the left and bottom edges
        {{300, -5}, {700, 100}}, // off the top and right edges
        {{-50, -50}, {-10, -10}} // wholly off the picture
    }};
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a.x) + "," + std::to_string(c.a.y) + " " + std::to_string(c.b.x) + "," +
                     std::to_string(c.b.y));
        FrameBuffer outline(640, 480);
        FrameBuffer filled(640, 480);
        drawBoxOutline(outline, c.a, c.b, kInk);
        drawBoxFilled(filled, c.a, c.b, kInk);
        // The expected edges come from the unclipped corners. For (-20, 5) to (40, 600) the left
        // and bottom edges are never reached, so the outline shows only row 5 and column 40;
        // clipping must not draw a new edge along the picture's border.
        const int left = std::min(c.a.x, c.b.x);
        const int right = std::max(c.a.x, c.b.x);
        const int top = std::min(c.a.y, c.b.y);
        const int bottom = std::max(c.a.y, c.b.y);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const bool inBox = x >= left && x <= right && y >= top && y <= bottom;
                const bool onEdge = inBox && (x == left || x == right || y == top || y == bottom);
                // Comparing the two truth values checks both directions at once: ink where the box
                // is, and none elsewhere.
                ASSERT_EQ(filled.at(x, y) == kInk, inBox) << x << "," << y;
                ASSERT_EQ(outline.at(x, y) == kInk, onEdge) << x << "," << y;
            }
        }
    }
}

// Pictures drawn in colour 1 with the fill in colour 1, so the pattern is the border.
using Painter = std::function<void(FrameBuffer&)>;

// A named picture and its size; paint receives a fresh frame of that size and draws the border
// pixels into it.
struct FillPattern {
    std::string name;
    int width_px;
    int height_px;
    Painter paint;
};

std::vector<FillPattern> fillPatterns()
{
    return {
        {"empty", 64, 48, [](FrameBuffer&) {}},
        {"ring", 64, 48,
         [](FrameBuffer& f) {
             drawBoxOutline(f, {10, 10}, {50, 40}, 1);
         }},
        {"comb", 64, 48,
         [](FrameBuffer& f) {
             // One-pixel teeth hanging from the top: every gap is its own run on every row.
             for (int x = 1; x < f.width(); x += 2) {
                 // The teeth stop one row short of the bottom, so the gaps join only along the
                 // last row. A fill starting in one gap has to go down, across and up again into
                 // all the others.
                 drawBoxFilled(f, {x, 0}, {x, f.height() - 2}, 1);
             }
         }},
        {"serpentine", 64, 48,
         [](FrameBuffer& f) {
             // A corridor that doubles back on itself, so runs are found above and below alike.
             for (int y = 1; y < f.height(); y += 2) {
                 // The opening alternates between the ends: wall 1 is open on the right, wall 3 on
                 // the left, wall 5 on the right again.
                 const int gap = (y / 2) % 2 == 0 ? f.width() - 1 : 0;
                 drawBoxFilled(f, {0, y}, {f.width() - 1, y}, 1);
                 // The wall is drawn whole and opened afterwards; in the other order the box would
                 // close the gap again.
                 f.set(gap, y, 0);
             }
         }},
        {"nested rings with doors", 61, 61,
         [](FrameBuffer& f) {
             for (int i = 0; i < 15; ++i) {
                 // Each ring is 2 pixels further in than the last, from 0..60 down to 28..32,
                 // which leaves corridors one pixel wide between them.
                 const int lo = 2 * i;
                 const int hi = 60 - 2 * i;
                 drawBoxOutline(f, {lo, lo}, {hi, hi}, 1);
                 f.set(lo, lo + 1, 0); // a door into the next ring
             }
         }},
        {"checkerboard", 32, 24,
         [](FrameBuffer& f) {
             for (int y = 0; y < f.height(); ++y) {
                 for (int x = 0; x < f.width(); ++x) {
                     // Pixels of the same colour touch only at their corners here. A 4-way fill
                     // may therefore change just the pixel it starts on, and one that slipped
                     // through diagonals would differ at once.
                     f.set(x, y, static_cast<std::uint8_t>((x + y) % 2));
                 }
             }
         }},
    };
}

TEST(FloodFill, AgreesWithAPixelFillOnAwkwardPatterns)
{
    for (const FillPattern& pattern : fillPatterns()) {
        FrameBuffer picture(pattern.width_px, pattern.height_px);
        pattern.paint(picture);
        // The steps of 3 and 5 try many starts without testing each pixel; a 64 by 48 pattern gets
        // 16 * 13 = 208. Some fall on the border colour, where both fills must do nothing.
        for (int y = 0; y < pattern.height_px; y += 3) {
            for (int x = 0; x < pattern.width_px; x += 5) {
                // Both fills get their own copy of the unfilled picture, so no start sees the
                // result of an earlier one.
                FrameBuffer spans = picture;
                FrameBuffer pixels = picture;
                floodFillRuns(spans, {x, y}, 1);
                referenceFill(pixels, {x, y}, 1);
                ASSERT_EQ(spans, pixels) << pattern.name << " from " << x << "," << y;
            }
        }
    }
}

TEST(FloodFill, AgreesWithAPixelFillOnRandomPictures)
{
    // The fixed seed repeats the same run each time, so a failing picture number can be found
    // again. The distributions are not specified bit for bit, so another standard library may
    // produce different pictures.
    std::mt19937 random(20240601);
    for (int picture = 0; picture < 60; ++picture) {
        // Sizes vary from 40 to 46 by 30 to 34, so the edges do not always fall in the same place.
        FrameBuffer frame(40 + picture % 7, 30 + picture % 5);
        // Runs from 20 to 64 percent.
        const int borderPercent = 20 + picture % 45; // from open plains to a maze of pockets
        std::uniform_int_distribution<int> percent(0, 99);
        // Everything that is not border gets one of many colours, because the fill must pass over
        // any colour but its own and not just the one it started on.
        std::uniform_int_distribution<int> otherColor(2, 15);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                frame.set(x, y, static_cast<std::uint8_t>(percent(random) < borderPercent ? 1 : otherColor(random)));
            }
        }
        // The start may land on a border pixel, in which case both copies must stay unchanged. The
        // braces guarantee that x is drawn before y.
        const PixelPoint start{static_cast<int>(random() % static_cast<unsigned>(frame.width())),
                               static_cast<int>(random() % static_cast<unsigned>(frame.height()))};
        FrameBuffer spans = frame;
        FrameBuffer pixels = frame;
        floodFillRuns(spans, start, 1);
        referenceFill(pixels, start, 1);
        ASSERT_EQ(spans, pixels) << "picture " << picture;
    }
}

TEST(FloodFill, DoesNothingFromAFillColourPixelOrOffThePicture)
{
    FrameBuffer frame(64, 48);
    drawBoxOutline(frame, {10, 10}, {50, 40}, kInk);
    const FrameBuffer before = frame;
    // The first start lies on the box's left edge, in the fill colour; the others are just off the
    // left, right, bottom and top. One frame serves them all because none may change it.
    for (const PixelPoint start :
         {PixelPoint{10, 20}, PixelPoint{-1, 5}, PixelPoint{64, 5}, PixelPoint{5, 48}, PixelPoint{5, -3}}) {
        floodFillRuns(frame, start, kInk);
        EXPECT_EQ(frame, before) << start.x << "," << start.y;
    }
}

TEST(FloodFill, FillsAWholeScreenToItsEdges)
{
    FrameBuffer frame(640, 480);
    // A lone pixel of another colour in the open area must be painted over and not treated as a
    // border.
    frame.set(300, 200, 3);
    floodFillRuns(frame, {0, 0}, kInk);
    FrameBuffer expected(640, 480);
    expected.fill(kInk);
    EXPECT_EQ(frame, expected);
}

} // namespace
} // namespace pwisp
