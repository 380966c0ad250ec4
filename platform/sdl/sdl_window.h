// The window and its presenting: opens SDL video, shows the machine's picture in its rectangle
// (4:3 or square pixels; sharp, nearest or integer scaling), and toggles desktop fullscreen.
#pragma once

#include "front_end_options.h"
#include "machine.h"
#include "picture_fit.h"
#include "scaler_crew.h"
#include "software_scaler.h"

#include <SDL_rect.h>
#include <SDL_video.h>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pwisp {

struct WindowSettings {
    bool fullscreen = false;
    int scale = 0; // 0: the largest whole multiple of 640x480 that fits the desktop
    bool muted = false;
    bool fourByThree = true;
    Scaling scaling = Scaling::sharp;
};

// What a presentIfChanged call did. newPicture: the screen shows a new picture version from now
// on, even when that version looked the same and no pixels had to go out.
enum class Presented { nothing, samePicture, newPicture };

// Since the window opened: how often a frame went to the screen, and how often a present sent
// pixels of a new picture. A full redraw (the first present, a resize, an expose, a new mode or
// palette) sends the whole window; any other present sends only the changed rectangles, and
// partialArea_px adds up their pixels.
struct PresentCounts {
    std::uint64_t presents = 0;
    std::uint64_t uploads = 0;
    std::uint64_t fullRedraws = 0;
    std::uint64_t partialPresents = 0;
    std::uint64_t partialArea_px = 0;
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
    // The window was exposed or resized: the next presentIfChanged redraws all of it even
    // without a change.
    void requestRedraw() { redrawWanted_ = true; }

    void toggleFullscreen();
    void showMuted(bool muted);

    const PresentCounts& counts() const { return counts_; }
    SDL_Window* sdlWindow() const { return window_; }
    // How the picture reaches the screen ("window-surface") and the output size in pixels now.
    void outputSize(int& width_px, int& height_px) const;

private:
    // A run of changed rows of the picture and the columns that changed in any of them.
    struct ChangedBlock {
        int firstRow = 0;
        int lastRow = 0;
        int firstColumn = 0;
        int lastColumn = 0;
    };

    Presented present(const Machine& machine, SDL_Surface* surface);
    void redrawAll(const Machine& machine, SDL_Surface* surface);
    // Copies the rows that differ from the shown picture and converts them; empty when none.
    std::vector<ChangedBlock> takeChangedRows(const FrameBuffer& frame);
    void convertRow(const FrameBuffer& frame, int row);
    // Scales output rows and columns of the picture rectangle into the surface; shared (a
    // whole redraw) hands large blocks of an XRGB surface to the crew.
    void drawBlock(SDL_Surface* surface, int rowBegin, int rowEnd, int columnBegin, int columnEnd, bool shared = false);

    SDL_Window* window_ = nullptr;
    bool fourByThree_ = true;
    Scaling scaling_ = Scaling::sharp;
    bool redrawWanted_ = true;

    // What the window shows now; a surface that differs in any of these is drawn afresh.
    SDL_Surface* surface_ = nullptr;
    int surfaceWidth_px_ = 0;
    int surfaceHeight_px_ = 0;
    std::uint32_t surfaceFormat_ = 0;
    // The picture version shown; empty before the first present.
    std::optional<std::uint64_t> shownVersion_;
    // The shown picture as colour indices (to find changed rows) and as XRGB (to scale from).
    FrameBuffer shownFrame_;
    // Taken when shownFrame_ last caught up with the machine's picture: rows stamped no higher
    // are unchanged since.
    std::uint64_t shownStamp_ = 0;
    std::array<Rgb, 16> shownPalette_{};
    std::array<std::uint32_t, 256> xrgbOfIndex_{};
    std::vector<std::uint32_t> shownXrgb_;

    PictureFit fit_;
    // The maps are made again only when the fit or the picture's size changes.
    ScaleMaps maps_;
    int mapsWidth_px_ = 0;
    int mapsHeight_px_ = 0;
    ScaleScratch scratch_;
    // Whole redraws are shared out among a few helper threads, each with its own working rows.
    ScalerCrew crew_;
    std::vector<ScaleScratch> crewScratch_;
    // Scaled pixels waiting to be converted to a surface that is not 32-bit XRGB.
    std::vector<std::uint32_t> staging_;
    std::vector<SDL_Rect> rects_;
    PresentCounts counts_;
};

} // namespace pwisp
