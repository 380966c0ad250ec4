// The window and its presenting: opens SDL video, shows the machine's picture scaled with square
// nearest-neighbour pixels into a centred 4:3 rectangle, and toggles desktop fullscreen.
#pragma once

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
};

class SdlWindow {
public:
    // Brings up SDL video and events; throws DisplayUnavailable when there is no real display.
    explicit SdlWindow(const WindowSettings& settings);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Presents when the picture changed since the last present, or a redraw was asked for.
    void presentIfChanged(const Machine& machine);
    // The window was exposed or resized: the next presentIfChanged draws even without a change.
    void requestRedraw() { redrawWanted_ = true; }
    // The renderer lost its textures (a device reset); the next present makes them again.
    void dropTexture();

    void toggleFullscreen();
    void showMuted(bool muted);

private:
    void present(const Machine& machine);
    void uploadPicture(const Machine& machine);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_px_ = 0;
    int textureHeight_px_ = 0;
    // The picture version the texture holds; empty before the first upload.
    std::optional<std::uint64_t> uploadedVersion_;
    bool redrawWanted_ = true;
};

} // namespace pwisp
