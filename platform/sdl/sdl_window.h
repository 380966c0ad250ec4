// The window and its presenting: opens SDL video, shows the machine's picture in its rectangle
// (4:3 or square pixels; sharp, nearest or integer scaling), and toggles desktop fullscreen.
#pragma once

#include "platform/front_end_options.h"
#include "platform/machine.h"

#include <SDL_render.h>
#include <SDL_video.h>

#include <cstdint>
#include <optional>

namespace pwisp {

struct WindowSettings {
    bool fullscreen = false;
    int scale = 0; // 0: the largest whole multiple of 640x480 that fits the desktop
    bool muted = false;
    bool fourByThree = true;
    Scaling scaling = Scaling::sharp;
};

// What a presentIfChanged call did.
enum class Presented { nothing, samePicture, newPicture };

// Since the window opened: how often a frame went to the screen, and how often the picture was
// converted and sent to the texture (only when it changed).
struct PresentCounts {
    std::uint64_t presents = 0;
    std::uint64_t uploads = 0;
};

class SdlWindow {
public:
    // Brings up SDL video and events; throws DisplayUnavailable when there is no real display.
    explicit SdlWindow(const WindowSettings& settings);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Presents when the picture changed since the last present, or a redraw was asked for.
    Presented presentIfChanged(const Machine& machine);
    // The window was exposed or resized: the next presentIfChanged draws even without a change.
    void requestRedraw() { redrawWanted_ = true; }
    // The renderer lost its textures (a device reset); the next present makes them again.
    void dropTexture();

    void toggleFullscreen();
    void showMuted(bool muted);

    const PresentCounts& counts() const { return counts_; }
    // The renderer's name ("opengl", "software", ...) and the output size now.
    const char* rendererName() const;
    void outputSize(int& width_px, int& height_px) const;

private:
    void present(const Machine& machine);
    void uploadPicture(const Machine& machine);
    // The picture blown up by whole multiples in a render target, redrawn only when the picture
    // or the multiples changed; null where render targets fail, and the caller goes direct.
    SDL_Texture* sharpPicture(int width_px, int height_px);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_px_ = 0;
    int textureHeight_px_ = 0;
    // The picture version the texture holds; empty before the first upload.
    std::optional<std::uint64_t> uploadedVersion_;
    SDL_Texture* sharp_ = nullptr;
    int sharpWidth_px_ = 0;
    int sharpHeight_px_ = 0;
    std::optional<std::uint64_t> sharpVersion_;
    bool fourByThree_ = true;
    Scaling scaling_ = Scaling::sharp;
    bool redrawWanted_ = true;
    PresentCounts counts_;
};

} // namespace pwisp
