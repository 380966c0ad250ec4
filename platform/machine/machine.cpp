// The machine model: the screen in force as colour indices, the text grid and cursor, the colours
// and the world window, driven by the run-time services and shown by the front ends.
#include "machine.h"

#include "font.h"
#include "number_format.h"
#include "raster.h"
#include "rounding.h"
#include "run_time_error.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace pwisp {

namespace {

[[noreturn]] void illegalFunctionCall()
{
    throw RunTimeError(kIllegalFunctionCall);
}

// A real argument as the whole number the services work with, refused outside low..high.
int wholeInRange(float value, int low, int high)
{
    if (!std::isfinite(value)) {
        illegalFunctionCall();
    }
    const int whole = roundHalfEven(static_cast<double>(value));
    if (whole < low || whole > high) {
        illegalFunctionCall();
    }
    return whole;
}

} // namespace

bool AcceptedProfiles::accepts(int code) const
{
    switch (code) {
    case 12:
        return profile12;
    case 9:
        return profile9;
    case 1:
        return profile1;
    default:
        return false;
    }
}

Machine::Machine(AcceptedProfiles accepted) : accepted_(accepted)
{
    enterScreen(kStartupTextScreen);
}

void Machine::enterScreen(const DisplayProfile& screen)
{
    screen_ = screen;
    frame_.resize(screen.width_px, screen.height_px);
    text_.reset(screen.textRows, screen.textColumns);
    window_.reset();
    cursorRow_ = 1;
    cursorColumn_ = 1;
    foreground_ = screen.defaultColor;
    background_ = 0;
    // The board always asks for palette 1 in profile 1 before drawing; it is also where we start.
    fourColorPalette_ = 1;
    changed();
}

void Machine::setDisplayMode(float profileCode)
{
    if (!std::isfinite(profileCode)) {
        illegalFunctionCall();
    }
    const int code = roundHalfEven(static_cast<double>(profileCode));
    const std::optional<DisplayProfile> profile = findDisplayProfile(code);
    if (!profile || !accepted_.accepts(code)) {
        illegalFunctionCall();
    }
    enterScreen(*profile);
}

void Machine::clearScreen()
{
    // Graphics screens clear to colour 0, the text screen to its current background.
    frame_.fill(static_cast<std::uint8_t>(screen_.code == 0 ? background_ : 0));
    text_.clear();
    cursorRow_ = 1;
    cursorColumn_ = 1;
    changed();
}

void Machine::setTextColor(float first, std::optional<float> second)
{
    switch (screen_.code) {
    case 0: {
        const int foreground = wholeInRange(first, 0, 15);
        const int background = second ? wholeInRange(*second, 0, kTextScreenMaxBackground) : background_;
        foreground_ = foreground;
        background_ = background;
        break;
    }
    case 1: {
        const int background = wholeInRange(first, 0, 15);
        const int palette = second ? wholeInRange(*second, 0, 255) % 2 : fourColorPalette_;
        // Only how the indices are shown changes; the pixels keep their numbers.
        background_ = background;
        fourColorPalette_ = palette;
        changed();
        break;
    }
    default:
        if (second) {
            illegalFunctionCall();
        }
        foreground_ = wholeInRange(first, 0, screen_.colorCount - 1);
        break;
    }
}

void Machine::setTextCursor(float row, float column)
{
    const int newRow = wholeInRange(row, 1, screen_.textRows);
    const int newColumn = wholeInRange(column, 1, screen_.textColumns);
    cursorRow_ = newRow;
    cursorColumn_ = newColumn;
}

void Machine::printText(std::string_view text, LineEnd end)
{
    for (const char character : text) {
        putCharacter(static_cast<std::uint8_t>(character));
    }
    if (end == LineEnd::newLine) {
        newLine();
    }
    if (!text.empty() || end == LineEnd::newLine) {
        changed();
    }
}

void Machine::printNumber(float value)
{
    printText(formatNumber(value), LineEnd::none);
}

void Machine::putCharacter(std::uint8_t code)
{
    // A text that fills the rest of its row leaves the cursor just past the row's end; only the
    // next character moves on, so writing a row's last cell never wraps or scrolls by itself.
    if (cursorColumn_ > screen_.textColumns) {
        newLine();
    }
    const int cellHeight_px = screen_.cellHeight_px;
    const int left_px = (cursorColumn_ - 1) * screen_.cellWidth_px;
    const int top_px = (cursorRow_ - 1) * cellHeight_px;
    const auto ink = static_cast<std::uint8_t>(foreground_);
    // The cell's other pixels take colour 0 on a graphics screen, so text blanks what it covers.
    const auto paper = static_cast<std::uint8_t>(screen_.code == 0 ? background_ : 0);
    const std::span<const std::uint8_t> glyph = glyphRows(cellHeight_px, code);
    for (int y = 0; y < cellHeight_px; ++y) {
        const unsigned bits = glyph[static_cast<std::size_t>(y)];
        std::uint8_t* row = frame_.row(top_px + y) + left_px;
        for (int x = 0; x < 8; ++x) {
            row[x] = (bits & (0x80U >> x)) != 0 ? ink : paper;
        }
    }
    text_.put(cursorRow_, cursorColumn_, code);
    ++cursorColumn_;
}

void Machine::newLine()
{
    cursorColumn_ = 1;
    const int windowBottom = screen_.textRows - 1;
    if (cursorRow_ < windowBottom) {
        ++cursorRow_;
        return;
    }
    // On the window's bottom row (or the last row, which lies outside the window and never moves)
    // the window scrolls and the cursor stays on its bottom row.
    const int cellHeight_px = screen_.cellHeight_px;
    const auto rowBytes = static_cast<std::size_t>(screen_.width_px);
    const auto movedBytes = rowBytes * static_cast<std::size_t>((windowBottom - 1) * cellHeight_px);
    if (movedBytes > 0) {
        const int movedRows = (windowBottom - 1) * cellHeight_px;
        std::memmove(frame_.rows(0, movedRows), std::as_const(frame_).row(cellHeight_px), movedBytes);
    }
    const auto paper = static_cast<std::uint8_t>(screen_.code == 0 ? background_ : 0);
    std::memset(frame_.rows((windowBottom - 1) * cellHeight_px, cellHeight_px), paper,
                rowBytes * static_cast<std::size_t>(cellHeight_px));
    text_.scrollUp(windowBottom);
    cursorRow_ = windowBottom;
    changed();
}

std::uint8_t Machine::checkedColor(float color) const
{
    return static_cast<std::uint8_t>(wholeInRange(color, 0, screen_.colorCount - 1));
}

const WorldWindow& Machine::window() const
{
    // Drawing needs a graphics screen and a window on it.
    if (screen_.code == 0 || !window_) {
        illegalFunctionCall();
    }
    return *window_;
}

void Machine::setWorldWindow(WorldPoint corner, WorldPoint oppositeCorner)
{
    if (screen_.code == 0 || !std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(oppositeCorner.x) ||
        !std::isfinite(oppositeCorner.y) || corner.x == oppositeCorner.x || corner.y == oppositeCorner.y) {
        illegalFunctionCall();
    }
    window_.emplace(corner.x, corner.y, oppositeCorner.x, oppositeCorner.y, screen_.width_px, screen_.height_px);
}

void Machine::drawBox(WorldPoint corner, WorldPoint oppositeCorner, float color, BoxStyle style)
{
    const WorldWindow& world = window();
    const std::uint8_t index = checkedColor(color);
    const PixelPoint a = world.toPixel(corner.x, corner.y);
    const PixelPoint b = world.toPixel(oppositeCorner.x, oppositeCorner.y);
    if (style == BoxStyle::filled) {
        drawBoxFilled(frame_, a, b, index);
    } else {
        drawBoxOutline(frame_, a, b, index);
    }
    changed();
}

void Machine::drawCircle(WorldPoint centre, float radius, float color)
{
    const WorldWindow& world = window();
    const std::uint8_t index = checkedColor(color);
    if (!(radius >= 0.0F)) {
        illegalFunctionCall();
    }
    drawCircleOutline(frame_, world.toPixel(centre.x, centre.y), world.radiusToPixels(radius), screen_.circleAspect,
                      index);
    changed();
}

void Machine::floodFill(WorldPoint start, float color)
{
    const WorldWindow& world = window();
    const std::uint8_t index = checkedColor(color);
    floodFillRuns(frame_, world.toPixel(start.x, start.y), index);
    changed();
}

void Machine::resetDrawingState()
{
    window_.reset();
    foreground_ = screen_.defaultColor;
}

std::array<Rgb, 16> Machine::palette() const
{
    std::array<Rgb, 16> colors = kStandardPalette;
    if (screen_.code == 1) {
        colors[0] = kStandardPalette[static_cast<std::size_t>(background_)];
        const auto& chosen = kFourColorPalettes[static_cast<std::size_t>(fourColorPalette_)];
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            colors[i + 1] = chosen[i];
        }
    }
    return colors;
}

} // namespace pwisp
