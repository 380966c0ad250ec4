// Window, renderer, streaming texture and the sharp pass's render target; the picture is
// converted from colour indices through the machine's palette only when it changed.
#include "platform/sdl/sdl_window.h"

#include "platform/sdl/picture_convert.h"
#include "platform/sdl/picture_fit.h"
#include "platform/sdl/sdl_front_end.h"

#include <SDL.h>

#include <array>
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

} // namespace

SdlWindow::SdlWindow(const WindowSettings& settings)
    : fourByThree_(settings.fourByThree), scaling_(settings.scaling)
{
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
            if (self->renderer_ != nullptr) {
                SDL_DestroyRenderer(self->renderer_);
                self->renderer_ = nullptr;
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

    int scale = settings.scale;
    if (scale <= 0) {
        SDL_Rect usable{};
        scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? largestWholeScale(usable.w, usable.h) : 1;
    }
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

    // No vsync: presents happen only when the picture changed, and a vsync wait could block
    // for good on a hidden window with some drivers.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        noDisplay(std::string("could not draw in the window (") + SDL_GetError() + ")");
    }
    SDL_StartTextInput();
    undo.armed = false;
}

SdlWindow::~SdlWindow()
{
    SDL_StopTextInput();
    dropTexture();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::dropTexture()
{
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (sharp_ != nullptr) {
        SDL_DestroyTexture(sharp_);
        sharp_ = nullptr;
    }
    textureWidth_px_ = 0;
    textureHeight_px_ = 0;
    sharpWidth_px_ = 0;
    sharpHeight_px_ = 0;
    uploadedVersion_.reset();
    sharpVersion_.reset();
}

Presented SdlWindow::presentIfChanged(const Machine& machine)
{
    if (uploadedVersion_ != machine.pictureVersion()) {
        present(machine);
        return Presented::newPicture;
    }
    if (redrawWanted_) {
        present(machine);
        return Presented::samePicture;
    }
    return Presented::nothing;
}

void SdlWindow::uploadPicture(const Machine& machine)
{
    const FrameBuffer& frame = machine.frame();
    if (texture_ == nullptr || textureWidth_px_ != frame.width() || textureHeight_px_ != frame.height()) {
        dropTexture();
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                     frame.height());
        if (texture_ == nullptr) {
            return;
        }
        // Each picture pixel is a block of whole screen pixels; any smoothing is the sharp pass's.
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        textureWidth_px_ = frame.width();
        textureHeight_px_ = frame.height();
    }

    void* pixels = nullptr;
    int pitch_bytes = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch_bytes) != 0) {
        return;
    }
    convertToArgb(frame, argbTable(machine.palette()), pixels, pitch_bytes);
    SDL_UnlockTexture(texture_);
    uploadedVersion_ = machine.pictureVersion();
    ++counts_.uploads;
}

SDL_Texture* SdlWindow::sharpPicture(int width_px, int height_px)
{
    if (sharp_ == nullptr || sharpWidth_px_ != width_px || sharpHeight_px_ != height_px) {
        if (sharp_ != nullptr) {
            SDL_DestroyTexture(sharp_);
        }
        sharpVersion_.reset();
        sharp_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE
                     ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_px, height_px)
                     : nullptr;
        sharpWidth_px_ = sharp_ != nullptr ? width_px : 0;
        sharpHeight_px_ = sharp_ != nullptr ? height_px : 0;
        if (sharp_ == nullptr) {
            return nullptr;
        }
        // The final fit is less than two times either way, so linear filtering only softens
        // each block's edge by a pixel instead of making some blocks a pixel wider.
        SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    }
    if (sharpVersion_ != uploadedVersion_) {
        if (SDL_SetRenderTarget(renderer_, sharp_) != 0) {
            return nullptr;
        }
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        sharpVersion_ = uploadedVersion_;
    }
    return sharp_;
}

void SdlWindow::present(const Machine& machine)
{
    if (uploadedVersion_ != machine.pictureVersion() || texture_ == nullptr) {
        uploadPicture(machine);
    }
    // The renderer's own size is in real pixels, which on a HiDPI screen exceed the window's.
    int output_w = 0;
    int output_h = 0;
    SDL_Texture* shown = nullptr;
    SDL_Rect target{};
    if (texture_ != nullptr && SDL_GetRendererOutputSize(renderer_, &output_w, &output_h) == 0) {
        const PictureFit fit = fitPicture(output_w, output_h, textureWidth_px_, textureHeight_px_, fourByThree_, scaling_);
        target = SDL_Rect{fit.rect.x_px, fit.rect.y_px, fit.rect.width_px, fit.rect.height_px};
        shown = texture_;
        if (!fit.direct) {
            // Drawn into its render target before the window's own target is cleared.
            if (SDL_Texture* sharp = sharpPicture(fit.wholeX * textureWidth_px_, fit.wholeY * textureHeight_px_)) {
                shown = sharp;
            }
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (shown != nullptr && target.w > 0 && target.h > 0) {
        SDL_RenderCopy(renderer_, shown, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
    ++counts_.presents;
    redrawWanted_ = false;
}

const char* SdlWindow::rendererName() const
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : nullptr;
}

void SdlWindow::outputSize(int& width_px, int& height_px) const
{
    if (SDL_GetRendererOutputSize(renderer_, &width_px, &height_px) != 0) {
        width_px = 0;
        height_px = 0;
    }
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
