// A fresh board in a chosen profile, with helpers to look at it the way a player's eye would:
// pixels at world points, characters at text cells.
#pragma once

#include "board_painter.h"
#include "game_state.h"
#include "still_services.h"
#include "world_window.h"

#include <gtest/gtest.h>
#include <string>

namespace pwisp::testing {

// The characters of a row from a column on, as last written (blank where nothing was).
inline std::string gridText(const Machine& machine, int row, int column, std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t code = machine.textGrid().at(row, column + static_cast<int>(i));
        text += code == 0 ? ' ' : static_cast<char>(code);
    }
    return text;
}

class BoardFixture {
public:
    explicit BoardFixture(int profileCode)
    {
        state.profileCode = static_cast<float>(profileCode);
        state.rowScale = state.profileCode == display_mode::k640x480 ? 1.2F : 1.0F;
        state.score = 1000.0F;
        services.setDisplayMode(state.profileCode);
        services.clearScreen();
        painter.drawBoard();
    }

    const FrameBuffer& frame() const { return services.machine().frame(); }
    PixelPoint pixelOf(WorldPoint point) const
    {
        const FrameBuffer& f = frame();
        return WorldWindow(1.0F, 145.0F, 1000.0F, -105.0F, f.width(), f.height()).toPixel(point.x, point.y);
    }
    int colorAt(WorldPoint point) const
    {
        const PixelPoint p = pixelOf(point);
        return frame().at(p.x, p.y);
    }
    int colorAtPixel(PixelPoint p) const { return frame().at(p.x, p.y); }
    std::string textAt(int row, int column, std::size_t length) const
    {
        return gridText(services.machine(), row, column, length);
    }

    StillServices services;
    GameState state;
    BoardPainter painter{state, services};
};

} // namespace pwisp::testing
