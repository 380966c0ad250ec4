// The window and its own surface: the picture is converted through the palette and scaled on the
// CPU, and only the rectangles whose rows changed since the last present are sent to the screen.
#include "sdl_window.h"

#include "picture_convert.h"
#include "picture_fit.h"
#include "sdl_front_end.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pwisp {

namespace {

constexpr const char* kTitle = "Pigmento Wisp";
constexpr const char* kMutedTitle = "Pigmento Wisp (muted)";

bool environmentHas(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Why SDL video did not come up, in words a player can act on.
std::string videoProblem()
{
#if defined(__linux__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
    if (!environmentHas("SDL_VIDEODRIVER") && !environmentHas("DISPLAY") && !environmentHas("WAYLAND_DISPLAY")) {
        return "DISPLAY is not set";
    }
#endif
    const std::string error = SDL_GetError();
    return error.empty() ? std::string("no video driver found a display") : error;
}

[[noreturn]] void noDisplay(const std::string& what)
{
    throw DisplayUnavailable("no display: " + what);
}

// SDL's drivers that draw nowhere: a window on them would run the game unseen.
bool showsNothing(const char* driver)
{
    if (driver == nullptr) {
        return true;
    }
    for (const char* hidden : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driver, hidden) == 0) {
            return true;
        }
    }
    return false;
}

// Changed rows this close together go out as one rectangle: fewer, larger rectangles cost the
// display less than many thin ones, and redrawing a few unchanged rows is cheap.
constexpr int kJoinGap_rows = 4;

bool isXrgb8888(const SDL_PixelFormat& format)
{
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000U && format.Gmask == 0x0000FF00U &&
           format.Bmask == 0x000000FFU;
}

// Holds a surface locked for writing while it lives, where the surface needs that at all.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* surface) : surface_(SDL_MUSTLOCK(surface) ? surface : nullptr)
    {
        if (surface_ != nullptr && SDL_LockSurface(surface_) != 0) {
            surface_ = nullptr;
            failed_ = true;
        }
    }
    ~SurfaceLock()
    {
        if (surface_ != nullptr) {
            SDL_UnlockSurface(surface_);
        }
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    bool failed() const { return failed_; }

private:
    SDL_Surface* surface_ = nullptr;
    bool failed_ = false;
};

// The scale asked for, or with 0 the largest whole multiple of 640x480 that fits the desktop. A
// scale whose window the desktop cannot hold is brought down to that one, and the player told.
int windowScale(int asked)
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return asked > 0 ? asked : 1;
    }
    const int fits = largestWholeScale(usable.w, usable.h);
    if (asked <= 0) {
        return fits;
    }
    if (kBaseWindowWidth_px * asked <= usable.w && kBaseWindowHeight_px * asked <= usable.h) {
        return asked;
    }
    std::fprintf(stderr, "pwisp: --scale %d makes a %dx%d window, larger than the %dx%d screen; using --scale %d\n",
                 asked, kBaseWindowWidth_px * asked, kBaseWindowHeight_px * asked, usable.w, usable.h, fits);
    return fits;
}

} // namespace

SdlWindow::SdlWindow(const WindowSettings& settings) : fourByThree_(settings.fourByThree), scaling_(settings.scaling)
{
    // The window surface stays in memory and goes to the screen a rectangle at a time. Left to
    // itself SDL would put it on a GPU texture and redraw the whole window for every change, which
    // on a software rasteriser (Mesa's llvmpipe, as under Xvfb) costs tens of milliseconds a
    // frame. SDL_FRAMEBUFFER_ACCELERATION=1 in the environment still asks for the texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string problem = videoProblem();
        noDisplay("could not open a window (" + problem + ")");
    }
    // From here on a failure must leave SDL as it was found.
    struct Undo {
        SdlWindow* self;
        bool armed = true;
        ~Undo()
        {
            if (!armed) {
                return;
            }
            if (self->window_ != nullptr) {
                SDL_DestroyWindow(self->window_);
                self->window_ = nullptr;
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
    } undo{this};

    const char* driver = SDL_GetCurrentVideoDriver();
    if (showsNothing(driver)) {
        // SDL falls back to a driver that draws nowhere when no display answered; say why
        // unless that driver was asked for by name.
        if (!environmentHas("SDL_VIDEODRIVER")) {
            SDL_ClearError();
            noDisplay("could not open a window (" + videoProblem() + ")");
        }
        noDisplay(std::string("the \"") + (driver != nullptr ? driver : "none") + "\" video driver shows no window");
    }

    const int scale = windowScale(settings.scale);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(settings.muted ? kMutedTitle : kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseWindowWidth_px * scale, kBaseWindowHeight_px * scale, flags);
    if (window_ == nullptr) {
        noDisplay(std::string("could not open a window (") + SDL_GetError() + ")");
    }
    SDL_SetWindowMinimumSize(window_, kBaseWindowWidth_px / 2, kBaseWindowHeight_px / 2);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        noDisplay(std::string("could not draw in the window (") + SDL_GetError() + ")");
    }
    // Fresh memory costs a page fault per page on its first write, which on the first present
    // would take longer than all the drawing: the surface and the picture buffers (sized for the
    // largest picture, so a mode change never grows them) are touched once here instead.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    shownFrame_.resize(kBaseWindowWidth_px, kBaseWindowHeight_px);
    shownXrgb_.assign(static_cast<std::size_t>(kBaseWindowWidth_px) * kBaseWindowHeight_px, 0);
    SDL_StartTextInput();
    undo.armed = false;
}

SdlWindow::~SdlWindow()
{
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Presented SdlWindow::presentIfChanged(const Machine& machine)
{
    if (shownVersion_ == machine.pictureVersion() && !redrawWanted_) {
        return Presented::nothing;
    }
    // Asked for every time: after a resize SDL has a new surface of the new size.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format == nullptr) {
        return Presented::nothing;
    }
    return present(machine, surface);
}

Presented SdlWindow::present(const Machine& machine, SDL_Surface* surface)
{
    const FrameBuffer& frame = machine.frame();
    const bool newPicture = shownVersion_ != machine.pictureVersion();
    // A palette change (the four-colour screen's background) recolours the picture without
    // touching one index, so the palette is compared as well as the rows.
    const bool full = redrawWanted_ || !shownVersion_ || surface != surface_ || surface->w != surfaceWidth_px_ ||
                      surface->h != surfaceHeight_px_ || surface->format->format != surfaceFormat_ ||
                      frame.width() != shownFrame_.width() || frame.height() != shownFrame_.height() ||
                      machine.palette() != shownPalette_;
    shownVersion_ = machine.pictureVersion();
    if (full) {
        redrawAll(machine, surface);
        redrawWanted_ = false;
        ++counts_.presents;
        ++counts_.fullRedraws;
        if (newPicture) {
            ++counts_.uploads;
        }
        return newPicture ? Presented::newPicture : Presented::samePicture;
    }

    const std::vector<ChangedBlock> blocks = takeChangedRows(frame);
    if (blocks.empty()) {
        // Drawn again exactly as it was: no pixels go out, but from now on the screen shows
        // this version (a key that changed nothing visible is on the screen at once).
        return Presented::newPicture;
    }
    rects_.clear();
    {
        const SurfaceLock lock(surface);
        if (lock.failed()) {
            redrawWanted_ = true;
            return Presented::nothing;
        }
        for (const ChangedBlock& block : blocks) {
            const OutputSpan rows = outputSpan(maps_.down, block.firstRow, block.lastRow);
            const OutputSpan columns = outputSpan(maps_.across, block.firstColumn, block.lastColumn);
            if (rows.begin == rows.end || columns.begin == columns.end) {
                continue;
            }
            drawBlock(surface, rows.begin, rows.end, columns.begin, columns.end);
            rects_.push_back(SDL_Rect{fit_.rect.x_px + columns.begin, fit_.rect.y_px + rows.begin,
                                      columns.end - columns.begin, rows.end - rows.begin});
        }
    }
    if (rects_.empty()) {
        return Presented::nothing;
    }
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    ++counts_.presents;
    ++counts_.uploads;
    ++counts_.partialPresents;
    for (const SDL_Rect& rect : rects_) {
        counts_.partialArea_px += static_cast<std::uint64_t>(rect.w) * static_cast<std::uint64_t>(rect.h);
    }
    return Presented::newPicture;
}

void SdlWindow::redrawAll(const Machine& machine, SDL_Surface* surface)
{
    const FrameBuffer& frame = machine.frame();
    surface_ = surface;
    surfaceWidth_px_ = surface->w;
    surfaceHeight_px_ = surface->h;
    surfaceFormat_ = surface->format->format;
    shownFrame_ = frame;
    shownStamp_ = frame.takeStamp();
    shownPalette_ = machine.palette();
    xrgbOfIndex_ = argbTable(shownPalette_);
    shownXrgb_.resize(static_cast<std::size_t>(frame.width()) * static_cast<std::size_t>(frame.height()));
    forRowsShared(crew_, frame.height(), [&](int first, int end) {
        for (int row = first; row < end; ++row) {
            convertRow(frame, row);
        }
    });

    const PictureFit fit = fitPicture(surface->w, surface->h, frame.width(), frame.height(), fourByThree_, scaling_);
    if (fit != fit_ || maps_.across.output_px() != fit.rect.width_px || maps_.down.output_px() != fit.rect.height_px ||
        mapsWidth_px_ != frame.width() || mapsHeight_px_ != frame.height()) {
        fit_ = fit;
        maps_ = scaleMaps(fit, frame.width(), frame.height(), scaling_);
        mapsWidth_px_ = frame.width();
        mapsHeight_px_ = frame.height();
    }
    {
        const SurfaceLock lock(surface);
        if (lock.failed()) {
            redrawWanted_ = true;
            return;
        }
        // The bars beside the picture are black; each pixel is written once.
        const Bars bars = barsAround(fit_.rect, surface->w, surface->h);
        const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
        for (int bar = 0; bar < bars.count; ++bar) {
            const PixelRect& r = bars.rects[bar];
            const SDL_Rect area{r.x_px, r.y_px, r.width_px, r.height_px};
            SDL_FillRect(surface, &area, black);
        }
        drawBlock(surface, 0, fit_.rect.height_px, 0, fit_.rect.width_px, true);
    }
    SDL_UpdateWindowSurface(window_);
}

std::vector<SdlWindow::ChangedBlock> SdlWindow::takeChangedRows(const FrameBuffer& frame)
{
    std::vector<ChangedBlock> blocks;
    const auto width = static_cast<std::size_t>(frame.width());
    // Rows not written since the last present are the same; only the others are compared.
    const std::uint64_t seen = shownStamp_;
    shownStamp_ = frame.takeStamp();
    for (int row = 0; row < frame.height(); ++row) {
        if (frame.rowStamp(row) <= seen) {
            continue;
        }
        const std::uint8_t* now = frame.row(row);
        std::uint8_t* shown = shownFrame_.row(row);
        if (std::memcmp(now, shown, width) == 0) {
            continue;
        }
        std::size_t left = 0;
        while (now[left] == shown[left]) {
            ++left;
        }
        std::size_t right = width - 1;
        while (now[right] == shown[right]) {
            --right;
        }
        std::memcpy(shown, now, width);
        convertRow(frame, row);
        const int first = static_cast<int>(left);
        const int last = static_cast<int>(right);
        if (!blocks.empty() && row - blocks.back().lastRow <= kJoinGap_rows) {
            ChangedBlock& block = blocks.back();
            block.lastRow = row;
            block.firstColumn = std::min(block.firstColumn, first);
            block.lastColumn = std::max(block.lastColumn, last);
        } else {
            blocks.push_back(ChangedBlock{row, row, first, last});
        }
    }
    return blocks;
}

void SdlWindow::convertRow(const FrameBuffer& frame, int row)
{
    const auto width = static_cast<std::size_t>(frame.width());
    convertPixels(frame.row(row), xrgbOfIndex_, shownXrgb_.data() + static_cast<std::size_t>(row) * width, width);
}

void SdlWindow::drawBlock(SDL_Surface* surface, int rowBegin, int rowEnd, int columnBegin, int columnEnd, bool shared)
{
    if (rowEnd <= rowBegin || columnEnd <= columnBegin || shownFrame_.width() <= 0) {
        return;
    }
    const SDL_PixelFormat& format = *surface->format;
    auto* at = static_cast<unsigned char*>(surface->pixels) +
               static_cast<std::ptrdiff_t>(fit_.rect.y_px + rowBegin) * surface->pitch +
               static_cast<std::ptrdiff_t>(fit_.rect.x_px + columnBegin) * format.BytesPerPixel;
    if (isXrgb8888(format)) {
        // The usual surface: scaled straight into it.
        if (shared) {
            scaleBlockShared(crew_, crewScratch_, shownXrgb_.data(), shownFrame_.width(), maps_, rowBegin, rowEnd,
                             columnBegin, columnEnd, at, surface->pitch);
        } else {
            scaleBlock(shownXrgb_.data(), shownFrame_.width(), maps_, rowBegin, rowEnd, columnBegin, columnEnd, at,
                       surface->pitch, scratch_);
        }
        return;
    }
    const int width_px = columnEnd - columnBegin;
    const int height_px = rowEnd - rowBegin;
    staging_.resize(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px));
    const int stagingPitch_bytes = width_px * static_cast<int>(sizeof(std::uint32_t));
    scaleBlock(shownXrgb_.data(), shownFrame_.width(), maps_, rowBegin, rowEnd, columnBegin, columnEnd, staging_.data(),
               stagingPitch_bytes, scratch_);
    SDL_ConvertPixels(width_px, height_px, SDL_PIXELFORMAT_ARGB8888, staging_.data(), stagingPitch_bytes, format.format,
                      at, surface->pitch);
}

void SdlWindow::outputSize(int& width_px, int& height_px) const
{
    // The surface is in real pixels, which on a HiDPI screen may exceed the window's size.
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    width_px = surface != nullptr ? surface->w : 0;
    height_px = surface != nullptr ? surface->h : 0;
}

void SdlWindow::toggleFullscreen()
{
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0U : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    redrawWanted_ = true;
}

void SdlWindow::showMuted(bool muted)
{
    SDL_SetWindowTitle(window_, muted ? kMutedTitle : kTitle);
}

} // namespace pwisp
