// The window compares only the rows of the picture stamped since its last present, so every
// way the machine changes pixels must stamp each row it changes: a row that changed with an old
// stamp would stay stale on the screen.
#include "frame_buffer.h"
#include "machine.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace pwisp {
namespace {

struct Step {
    const char* name;
    std::function<void(Machine&)> act;
};

// Runs each step on one machine in turn and checks the rows it changed.
void expectChangedRowsStamped(Machine& machine, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        const FrameBuffer before = machine.frame();
        const std::uint64_t seen = machine.frame().takeStamp();
        step.act(machine);
        const FrameBuffer& after = machine.frame();
        bool changedAny = false;
        for (int y = 0; y < after.height(); ++y) {
            const bool changed = before.width() != after.width() || before.height() != after.height() ||
                                 !std::equal(after.row(y), after.row(y) + after.width(), before.row(y));
            changedAny = changedAny || changed;
            if (changed) {
                ASSERT_GT(after.rowStamp(y), seen) << step.name << ": row " << y << " changed unstamped";
            }
        }
        EXPECT_TRUE(changedAny) << step.name << " changed nothing, so it shows nothing";
    }
}

TEST(FrameStamps, EveryDrawingStepStampsTheRowsItChanges)
{
    Machine machine;
    const std::string line(80, 'W');
    const std::string dots(80, '.');
    std::vector<Step> steps = {
        {"text on the start-up screen", [](Machine& m) { m.printText("Pigmento", LineEnd::newLine); }},
        {"a colour change and clear",
         [](Machine& m) {
             m.setTextColor(15.0F, 1.0F);
             m.clearScreen();
         }},
    };
    // Enough full lines to scroll the text window more than once.
    for (int at = 0; at < 30; ++at) {
        const std::string text(80, static_cast<char>('A' + at % 26));
        steps.push_back({"a line that may scroll", [text](Machine& m) { m.printText(text, LineEnd::newLine); }});
    }
    steps.push_back({"a number", [](Machine& m) { m.printNumber(-12.5F); }});
    steps.push_back({"into the board's mode", [](Machine& m) {
                         m.setDisplayMode(12.0F);
                         m.setWorldWindow({1.0F, -105.0F}, {1000.0F, 145.0F});
                     }});
    steps.push_back({"a box outline", [](Machine& m) {
                         m.drawBox({10.0F, -90.0F}, {990.0F, 130.0F}, 15.0F, BoxStyle::outline);
                     }});
    steps.push_back({"a filled box", [](Machine& m) {
                         m.drawBox({100.0F, -80.0F}, {400.0F, 40.0F}, 4.0F, BoxStyle::filled);
                     }});
    steps.push_back({"a circle", [](Machine& m) { m.drawCircle({600.0F, 20.0F}, 40.0F, 14.0F); }});
    steps.push_back({"its fill", [](Machine& m) { m.floodFill({600.0F, 20.0F}, 14.0F); }});
    steps.push_back({"the whole board filled", [](Machine& m) { m.floodFill({50.0F, 100.0F}, 2.0F); }});
    steps.push_back({"text on the board", [](Machine& m) {
                         m.setTextCursor(29.0F, 1.0F);
                         m.printText("Play Again (Y)?", LineEnd::none);
                     }});
    steps.push_back({"lines scrolling the board's text", [line, dots](Machine& m) {
                         for (int i = 0; i < 3; ++i) {
                             m.printText(i % 2 == 0 ? line : dots, LineEnd::newLine);
                         }
                     }});
    steps.push_back({"into the four-colour mode", [](Machine& m) { m.setDisplayMode(1.0F); }});
    steps.push_back({"text there", [](Machine& m) { m.printText("SORRY YOU LOSE!", LineEnd::none); }});
    expectChangedRowsStamped(machine, steps);
}

TEST(FrameStamps, TakingAnotherPictureStampsEveryRow)
{
    FrameBuffer picture(4, 3);
    FrameBuffer other(4, 3);
    other.set(1, 1, 9);
    const std::uint64_t seen = picture.takeStamp();
    picture = other;
    for (int y = 0; y < 3; ++y) {
        EXPECT_GT(picture.rowStamp(y), seen) << "row " << y;
    }
    // A write to one row leaves the others' stamps as they were.
    const std::uint64_t before = picture.rowStamp(0);
    const std::uint64_t taken = picture.takeStamp();
    picture.set(2, 2, 5);
    EXPECT_EQ(picture.rowStamp(0), before);
    EXPECT_GT(picture.rowStamp(2), taken);
}

} // namespace
} // namespace pwisp
