// The machine model every front end shares: the screen in force (the start-up text screen or one
// of the three profiles) as a picture of colour indices, the text grid and cursor, the colours,
// and the world window. Front ends only show it; the services drive it.
#pragma once

#include "display_profile.h"
#include "frame_buffer.h"
#include "run_time_services.h"
#include "text_grid.h"
#include "world_window.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pwisp {

// Which profiles the display accepts (the --display option).
struct AcceptedProfiles {
    bool profile12 = true;
    bool profile9 = true;
    bool profile1 = true;
    bool accepts(int code) const;
};

class Machine {
public:
    explicit Machine(AcceptedProfiles accepted = {});

    // All of these throw RunTimeError(5) on a bad argument, as the services do.
    void setDisplayMode(float profileCode);
    void clearScreen();
    void setTextColor(float first, std::optional<float> second);
    void setTextCursor(float row, float column);
    void printText(std::string_view text, LineEnd end);
    void printNumber(float value);
    void setWorldWindow(WorldPoint corner, WorldPoint oppositeCorner);
    void drawBox(WorldPoint corner, WorldPoint oppositeCorner, float color, BoxStyle style);
    void drawCircle(WorldPoint centre, float radius, float color);
    void floodFill(WorldPoint start, float color);
    // World window cancelled, drawing colours back to the profile's defaults; the mode stays.
    void resetDrawingState();

    // 0 while the start-up text screen is in force, else 12, 9 or 1.
    int modeCode() const { return screen_.code; }
    const DisplayProfile& screen() const { return screen_; }
    const FrameBuffer& frame() const { return frame_; }
    const TextGrid& textGrid() const { return text_; }
    // The colours of the indices in frame() as the screen shows them now.
    std::array<Rgb, 16> palette() const;
    // Grows by one with every change of the picture or the palette, so a front end presents only
    // when something changed.
    std::uint64_t pictureVersion() const { return pictureVersion_; }
    int cursorRow() const { return cursorRow_; }
    // columns + 1 after a text filled its row: the next character starts the next row.
    int cursorColumn() const { return cursorColumn_; }
    int foregroundColor() const { return foreground_; }
    int backgroundColor() const { return background_; }

private:
    void enterScreen(const DisplayProfile& screen);
    void putCharacter(std::uint8_t code);
    void newLine();
    std::uint8_t checkedColor(float color) const;
    const WorldWindow& window() const;
    void changed() { ++pictureVersion_; }

    AcceptedProfiles accepted_;
    DisplayProfile screen_ = kStartupTextScreen;
    FrameBuffer frame_;
    TextGrid text_;
    std::optional<WorldWindow> window_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int foreground_ = 7;
    int background_ = 0;
    int fourColorPalette_ = 1;
    std::uint64_t pictureVersion_ = 0;
};

} // namespace pwisp
