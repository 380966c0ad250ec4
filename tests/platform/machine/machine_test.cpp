// The machine model through its services: modes and their errors, colours, text cells, the
// scrolling window, clearing, and drawing through the world window.
#include "font.h"
#include "game_state.h"
#include "machine.h"
#include "run_time_error.h"

#include <array>
#include <bit>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace pwisp {
namespace {

// Returns 0 when the call raises no run-time error, so a test can compare success and failure
// alike. An exception of another type passes through and fails the test.
int errorCodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const RunTimeError& error) {
        return error.code();
    }
    return 0;
}

// A machine in one of the graphics profiles with the board's world window.
class MachineInProfile : public ::testing::TestWithParam<DisplayProfile> {
protected:
    // The mode has to come first, because entering a mode cancels the world window. World y grows
    // upwards here: the point (1, 145) is the top left pixel and (1000, -105) the bottom right
    // one.
    void SetUp() override
    {
        machine.setDisplayMode(static_cast<float>(GetParam().code));
        machine.setWorldWindow({1.0F, -105.0F}, {1000.0F, 145.0F});
    }
    const DisplayProfile& profile() const { return machine.screen(); }
    // The cell of text row/column as the colours of its pixels.
    std::vector<std::uint8_t> cell(int row, int column) const
    {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < profile().cellHeight_px; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Rows and columns count from 1 and a cell is 8 pixels wide, so with 16-pixel
                // cells the cell at row 3, column 5 starts at pixel x 32, y 32. The order is row
                // by row, the same as in expectedCell.
                pixels.push_back(machine.frame().at((column - 1) * 8 + x, (row - 1) * profile().cellHeight_px + y));
            }
        }
        return pixels;
    }
    std::vector<std::uint8_t> expectedCell(std::uint8_t code, std::uint8_t ink, std::uint8_t paper) const
    {
        std::vector<std::uint8_t> pixels;
        for (const std::uint8_t bits : glyphRows(profile().cellHeight_px, code)) {
            for (int x = 0; x < 8; ++x) {
                // The high bit of a glyph row is its leftmost pixel: bits 0xC0 give two pixels of
                // ink and then six of paper.
                pixels.push_back((bits & (0x80 >> x)) != 0 ? ink : paper);
            }
        }
        return pixels;
    }

    Machine machine;
};

TEST_P(MachineInProfile, EnteringTheModeStartsClean)
{
    machine.printText("dirty", LineEnd::newLine);
    // Setting the mode that is already on is a full restart, not a no-op: the text, the cursor and
    // the picture all go back to their initial state.
    machine.setDisplayMode(static_cast<float>(GetParam().code));
    EXPECT_EQ(machine.modeCode(), GetParam().code);
    EXPECT_EQ(machine.frame().width(), GetParam().width_px);
    EXPECT_EQ(machine.frame().height(), GetParam().height_px);
    EXPECT_EQ(machine.textGrid().rows(), GetParam().textRows);
    EXPECT_EQ(machine.textGrid().columns(), GetParam().textColumns);
    EXPECT_EQ(machine.cursorRow(), 1);
    EXPECT_EQ(machine.cursorColumn(), 1);
    EXPECT_EQ(machine.foregroundColor(), GetParam().defaultColor);
    EXPECT_EQ(machine.frame(), FrameBuffer(GetParam().width_px, GetParam().height_px));
    // The window went with the old mode.
    EXPECT_EQ(errorCodeOf([&] { machine.drawCircle({500, 20}, 20, 1); }), kIllegalFunctionCall);
}

TEST_P(MachineInProfile, LayoutRowsScaleOntoTheGrid)
{
    const float row = scaledRow(23.0F, GetParam().rowScale);
    // Mode 12 moves layout row 23 down to 28; the other graphics modes keep it at 23.
    EXPECT_EQ(row, GetParam().code == 12 ? 28.0F : 23.0F);
    machine.setTextCursor(row, 1);
    machine.printText("X", LineEnd::none);
    EXPECT_EQ(machine.textGrid().at(static_cast<int>(row), 1), 'X');
}

TEST_P(MachineInProfile, EachCharacterRepaintsItsWholeCell)
{
    // The screen is first filled with colour 2, so a pixel that the text leaves untouched would
    // show as 2 where the glyph's paper should be 0.
    machine.drawBox({1, -105}, {1000, 145}, 2, BoxStyle::filled);
    machine.setTextCursor(3, 5);
    // Code 18 is printed as a glyph and takes up a cell like a letter; it is not treated as a
    // control code.
    machine.printText("A\x12", LineEnd::none);
    const auto ink = static_cast<std::uint8_t>(GetParam().defaultColor);
    EXPECT_EQ(cell(3, 5), expectedCell('A', ink, 0));
    EXPECT_EQ(cell(3, 6), expectedCell(18, ink, 0));
    EXPECT_EQ(cell(3, 7), std::vector<std::uint8_t>(static_cast<std::size_t>(8 * profile().cellHeight_px), 2));
    EXPECT_EQ(machine.cursorColumn(), 7);
    // Row 3 is index 2 and column 5 is offset 4. The dump is UTF-8, where the arrow takes three
    // bytes, so two characters make a substring of four.
    EXPECT_EQ(machine.textGrid().dumpRows()[2].substr(4, 4), "A\u2195");
}

TEST_P(MachineInProfile, ALineEndOnTheWindowBottomScrollsAllButTheLastRow)
{
    const int last = profile().textRows;
    machine.setTextCursor(1, 1);
    machine.printText("top", LineEnd::newLine);
    machine.printText("second", LineEnd::none);
    machine.setTextCursor(static_cast<float>(last), 1);
    machine.printText("status", LineEnd::none);
    // Taken before the scroll, to compare the pixels of the last row as well as its text
    // afterwards.
    const std::vector<std::uint8_t> statusCell = cell(last, 1);
    machine.setTextCursor(static_cast<float>(last - 1), 1);
    // The window is every row but the last, so this line end comes on its bottom row. With 25
    // rows, "top" scrolls out, "second" moves from row 2 to row 1, "bottom" moves from row 24 to
    // row 23, row 24 is blanked, and "status" stays on row 25.
    machine.printText("bottom", LineEnd::newLine);

    EXPECT_EQ(machine.cursorRow(), last - 1);
    EXPECT_EQ(machine.cursorColumn(), 1);
    const std::vector<std::string> rows = machine.textGrid().dumpRows();
    EXPECT_EQ(rows[0].substr(0, 6), "second");
    EXPECT_EQ(rows[static_cast<std::size_t>(last - 3)].substr(0, 6), "bottom");
    EXPECT_EQ(rows[static_cast<std::size_t>(last - 2)],
              std::string(static_cast<std::size_t>(profile().textColumns), ' '));
    EXPECT_EQ(rows[static_cast<std::size_t>(last - 1)].substr(0, 6), "status");
    // The pixels moved with the grid, and the last row's stayed.
    EXPECT_EQ(cell(1, 1), expectedCell('s', static_cast<std::uint8_t>(profile().defaultColor), 0));
    EXPECT_EQ(cell(last, 1), statusCell);
    EXPECT_EQ(cell(last - 1, 1), expectedCell(' ', 0, 0));
}

TEST_P(MachineInProfile, TextPastTheRowEndWrapsAndTheLastRowNeverScrolls)
{
    const int last = profile().textRows;
    // Only one cell is left on the last row. "a" takes it and "b" has to go elsewhere: to column 1
    // of the row above, as the last row lies outside the scrolling window.
    machine.setTextCursor(static_cast<float>(last), static_cast<float>(profile().textColumns));
    machine.printText("ab", LineEnd::newLine);
    const std::vector<std::string> rows = machine.textGrid().dumpRows();
    EXPECT_EQ(rows[static_cast<std::size_t>(last - 1)].back(), 'a');
    // "b" went to the window's bottom row, which the line end then scrolled up.
    EXPECT_EQ(rows[static_cast<std::size_t>(last - 3)][0], 'b');
    EXPECT_EQ(machine.cursorRow(), last - 1);
}

TEST_P(MachineInProfile, ClearScreenBlanksEveryRowAndKeepsTheWindow)
{
    machine.drawCircle({500, 20}, 20, 1);
    // The last row needs text of its own here, since scrolling leaves that row alone and clearing
    // must not.
    machine.setTextCursor(static_cast<float>(profile().textRows), 1);
    machine.printText("last row", LineEnd::none);
    machine.clearScreen();
    EXPECT_EQ(machine.frame(), FrameBuffer(GetParam().width_px, GetParam().height_px));
    for (const std::string& row : machine.textGrid().dumpRows()) {
        EXPECT_EQ(row, std::string(static_cast<std::size_t>(profile().textColumns), ' '));
    }
    EXPECT_EQ(machine.cursorRow(), 1);
    EXPECT_EQ(machine.cursorColumn(), 1);
    // Drawing still works after the clear, whereas setting a mode would have dropped the world
    // window.
    EXPECT_NO_THROW(machine.drawCircle({500, 20}, 20, 1));
}

TEST_P(MachineInProfile, ColoursAreRoundedAndCheckedAgainstTheProfile)
{
    const int highest = profile().colorCount - 1;
    // 14.5 and 2.5 round to the even 14 and 2; 15.5 and 3.5 would round up out of range.
    machine.drawBox({1, 145}, {1, 145}, static_cast<float>(highest) - 0.5F, BoxStyle::outline);
    EXPECT_EQ(machine.frame().at(0, 0), highest - 1);
    EXPECT_EQ(errorCodeOf([&] {
                  machine.drawBox({1, 145}, {1, 145}, static_cast<float>(highest) + 0.5F, BoxStyle::outline);
              }),
              kIllegalFunctionCall);
    // In a four-colour mode 4 is the first colour out of range and 16 is far beyond it; with
    // sixteen colours both values are 16. The box, the circle and the fill must each refuse them.
    for (const float bad : {static_cast<float>(highest + 1), -1.0F, 16.0F}) {
        EXPECT_EQ(errorCodeOf([&] {
                      machine.drawBox({1, 145}, {5, 140}, bad, BoxStyle::filled);
                  }),
                  kIllegalFunctionCall)
            << bad;
        EXPECT_EQ(errorCodeOf([&] { machine.drawCircle({500, 20}, 20, bad); }), kIllegalFunctionCall) << bad;
        EXPECT_EQ(errorCodeOf([&] { machine.floodFill({500, 20}, bad); }), kIllegalFunctionCall) << bad;
    }
}

TEST_P(MachineInProfile, APegIsAnOutlineFilledFromItsCentre)
{
    const WorldPoint centre{425, 45};
    machine.drawCircle(centre, 20, 2);
    const std::uint64_t before = machine.pictureVersion();
    // The fill has the same colour as the outline and spreads until it meets that colour, so it
    // stays inside the circle.
    machine.floodFill(centre, 2);
    EXPECT_GT(machine.pictureVersion(), before);
    // A separate window with the same corners and picture size gives the pixel positions, so the
    // test does not have to hard-code them for each profile.
    const WorldWindow window(1, -105, 1000, 145, profile().width_px, profile().height_px);
    const PixelPoint c = window.toPixel(centre.x, centre.y);
    const int across = window.radiusToPixels(20);
    EXPECT_EQ(machine.frame().at(c.x, c.y), 2);
    EXPECT_EQ(machine.frame().at(c.x - across, c.y), 2);
    // One pixel beyond the right edge and the far corner are both still 0, so the fill did not
    // leak through the outline.
    EXPECT_EQ(machine.frame().at(c.x + across + 1, c.y), 0);
    EXPECT_EQ(machine.frame().at(0, 0), 0);
}

TEST_P(MachineInProfile, ResetDrawingStateCancelsTheWindowAndKeepsTheMode)
{
    machine.resetDrawingState();
    EXPECT_EQ(machine.modeCode(), GetParam().code);
    EXPECT_EQ(machine.foregroundColor(), GetParam().defaultColor);
    // Without a world window a point cannot be turned into a pixel, so the fill fails even though
    // the graphics mode is still on.
    EXPECT_EQ(errorCodeOf([&] { machine.floodFill({500, 20}, 1); }), kIllegalFunctionCall);
}

// GoogleTest wants unique names made of letters, digits and underscores, and the mode code
// provides that, as in "profile12".
std::string profileName(const ::testing::TestParamInfo<DisplayProfile>& profile)
{
    return "profile" + std::to_string(profile.param.code);
}

INSTANTIATE_TEST_SUITE_P(Profiles, MachineInProfile, ::testing::ValuesIn(kDisplayProfiles), profileName);

TEST(Machine, RefusedOrUnknownModesFailWithIllegalFunctionCall)
{
    struct Case {
        AcceptedProfiles accepted;
        float code;
        bool accepted_expected;
    };
    // The three flags stand for modes 12, 9 and 1 in that order, and an empty set accepts all of
    // them. Modes 2 and 0 fail even so: the text screen is where a machine starts, not a mode that
    // can be set.
    const std::array<Case, 8> cases{{
        {{}, 12, true},
        {{}, 9, true},
        {{}, 1, true},
        {{false, true, true}, 12, false},
        {{false, false, true}, 9, false},
        {{true, true, false}, 1, false},
        {{}, 2, false},
        {{}, 0, false},
    }};
    for (const Case& c : cases) {
        Machine machine(c.accepted);
        const int error = errorCodeOf([&] { machine.setDisplayMode(c.code); });
        EXPECT_EQ(error, c.accepted_expected ? 0 : kIllegalFunctionCall) << c.code;
        // A refused mode leaves the text screen as it was.
        EXPECT_EQ(machine.modeCode(), c.accepted_expected ? static_cast<int>(c.code) : 0) << c.code;
    }
    EXPECT_EQ(runTimeErrorMessage(kIllegalFunctionCall), "Illegal function call");
}

TEST(Machine, StartupTextScreenHasColourTextAndNoDrawing)
{
    Machine machine;
    EXPECT_EQ(machine.modeCode(), 0);
    EXPECT_EQ(machine.frame().width(), 640);
    EXPECT_EQ(machine.frame().height(), 400);
    EXPECT_EQ(machine.textGrid().rows(), 25);
    EXPECT_EQ(machine.foregroundColor(), 7);
    EXPECT_EQ(machine.backgroundColor(), 0);

    machine.setTextColor(15, 1.0F);
    machine.clearScreen();
    EXPECT_EQ(machine.frame().at(639, 399), 1); // cleared in the current background
    machine.printText("W", LineEnd::none);
    const std::span<const std::uint8_t> glyph = glyphRows(16, 'W');
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(machine.frame().at(x, y), (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0 ? 15 : 1);
        }
    }
    // Foreground 16, background 8 and foreground -1 are each out of range. The refused calls must
    // leave the earlier foreground of 15 in place, which is checked after the loop.
    for (const auto& colors :
         std::array<std::pair<float, std::optional<float>>, 3>{{{16, std::nullopt}, {15, 8.0F}, {-1, 0.0F}}}) {
        EXPECT_EQ(errorCodeOf([&] { machine.setTextColor(colors.first, colors.second); }), kIllegalFunctionCall);
    }
    EXPECT_EQ(machine.foregroundColor(), 15);
    EXPECT_EQ(errorCodeOf([&] { machine.setWorldWindow({1, -105}, {1000, 145}); }), kIllegalFunctionCall);
    EXPECT_EQ(errorCodeOf([&] { machine.drawBox({1, 1}, {2, 2}, 1, BoxStyle::filled); }), kIllegalFunctionCall);
    // Positions count from 1 on a screen of 25 rows and 80 columns, so 26, 81 and 0 are the
    // nearest values outside.
    EXPECT_EQ(errorCodeOf([&] { machine.setTextCursor(26, 1); }), kIllegalFunctionCall);
    EXPECT_EQ(errorCodeOf([&] { machine.setTextCursor(1, 81); }), kIllegalFunctionCall);
    EXPECT_EQ(errorCodeOf([&] { machine.setTextCursor(0, 1); }), kIllegalFunctionCall);
}

TEST(Machine, SixteenColourTextColourIsAlsoTheDrawingDefault)
{
    Machine machine;
    machine.setDisplayMode(12);
    machine.setTextColor(14, std::nullopt);
    EXPECT_EQ(machine.foregroundColor(), 14);
    EXPECT_EQ(errorCodeOf([&] { machine.setTextColor(16, std::nullopt); }), kIllegalFunctionCall);
    // This mode takes no background colour: giving one is an error, even where the number would be
    // a valid colour.
    EXPECT_EQ(errorCodeOf([&] { machine.setTextColor(1, 2.0F); }), kIllegalFunctionCall);
    machine.printText("x", LineEnd::none);
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            lit += machine.frame().at(x, y) == 14 ? 1 : 0;
        }
    }
    int glyphBits = 0;
    for (const std::uint8_t bits : glyphRows(16, 'x')) {
        glyphBits += std::popcount(bits);
    }
    // Each set bit of the glyph lights one pixel, so equal counts mean the whole letter was drawn
    // in colour 14.
    EXPECT_EQ(lit, glyphBits);
    EXPECT_EQ(machine.palette(), kStandardPalette);
}

TEST(Machine, FourColourBackgroundAndPaletteChangeOnlyHowIndicesAreShown)
{
    Machine machine;
    machine.setDisplayMode(1);
    machine.setWorldWindow({1, -105}, {1000, 145});
    machine.drawBox({1, 145}, {1000, -105}, 2, BoxStyle::filled);
    const FrameBuffer picture = machine.frame();
    const std::uint64_t version = machine.pictureVersion();

    // In this mode the first number is the background and the second picks the palette. The pixels
    // keep their indices and only the colours shown for them change, yet the picture version must
    // still grow, or a viewer relying on it would keep showing the old colours.
    machine.setTextColor(1, 0.0F);
    EXPECT_EQ(machine.frame(), picture);
    EXPECT_GT(machine.pictureVersion(), version);
    std::array<Rgb, 16> shown = machine.palette();
    EXPECT_EQ(shown[0], kStandardPalette[1]);
    // Index 0 shows the background, so the palette's three colours belong to indices 1 to 3 and
    // index 2 is its second entry.
    EXPECT_EQ(shown[2], kFourColorPalettes[0][1]);

    machine.setTextColor(0, 3.0F); // odd palette numbers pick palette 1
    shown = machine.palette();
    EXPECT_EQ(shown[0], kStandardPalette[0]);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i + 1], kFourColorPalettes[1][i]);
    }
    EXPECT_EQ(machine.foregroundColor(), 3);
    EXPECT_EQ(errorCodeOf([&] { machine.setTextColor(16, 1.0F); }), kIllegalFunctionCall);
    EXPECT_EQ(errorCodeOf([&] { machine.drawCircle({500, 20}, 20, 4); }), kIllegalFunctionCall);
}

// A text that fills the rest of the window's bottom row stands on that row, on every screen (the
// 80-column text screen included); only the character or line end after it moves on, once.
TEST(Machine, ATextThatFillsTheRestOfItsRowDoesNotWrap)
{
    enum class Then { nothing, character, lineEnd };
    struct Case {
        int fromLastColumn; // 0: the text starts in the row's last column
        Then then;
    };
    const std::array<Case, 5> cases{{
        {-1, Then::nothing}, // from column 1
        {0, Then::nothing},
        {9, Then::nothing},
        {-1, Then::character},
        {-1, Then::lineEnd},
    }};
    for (const DisplayProfile& screen : {kStartupTextScreen, kProfile12, kProfile9, kProfile1}) {
        for (const Case& c : cases) {
            Machine machine;
            // A new machine is already on the text screen, and asking for mode 0 would be refused.
            if (screen.code != 0) {
                machine.setDisplayMode(static_cast<float>(screen.code));
            }
            const int columns = screen.textColumns;
            const int bottom = screen.textRows - 1; // the last row lies outside the window
            // With 80 columns, 9 gives column 71 and a text of ten characters, 0 gives column 80
            // and one character, and -1 fills the whole row.
            const int first = c.fromLastColumn < 0 ? 1 : columns - c.fromLastColumn;
            std::string text;
            for (int column = first; column <= columns; ++column) {
                // The letter depends on the column, so a text shifted sideways would not match.
                text += static_cast<char>('A' + column % 26);
            }
            // A marker one row higher shows how far the window has scrolled, and that the row
            // above came along intact.
            machine.setTextCursor(static_cast<float>(bottom - 1), 1);
            machine.printText("above", LineEnd::none);
            machine.setTextCursor(static_cast<float>(bottom), static_cast<float>(first));
            machine.printText(text, LineEnd::none);
            if (c.then == Then::character) {
                machine.printText("z", LineEnd::none);
            } else if (c.then == Then::lineEnd) {
                machine.printText("", LineEnd::newLine);
            }

            const std::string where = "screen " + std::to_string(screen.code) + " from column " +
                                      std::to_string(first) + " then " + std::to_string(static_cast<int>(c.then));
            const std::vector<std::string> rows = machine.textGrid().dumpRows();
            const auto row = [&rows](int number) { return rows[static_cast<std::size_t>(number - 1)]; };
            const std::string textRow = std::string(static_cast<std::size_t>(first - 1), ' ') + text;
            const std::string blankRow(static_cast<std::size_t>(columns), ' ');
            // Whatever follows the text may scroll the window once. If filling the row had already
            // wrapped, the next character or line end would make it two.
            const int scrolls = c.then == Then::nothing ? 0 : 1;
            EXPECT_EQ(row(bottom - scrolls), textRow) << where;
            EXPECT_EQ(row(bottom - 1 - scrolls).substr(0, 5), "above") << where;
            EXPECT_EQ(machine.cursorRow(), bottom) << where;
            switch (c.then) {
            case Then::nothing:
                // The cursor waits one past the last column, at 81 on an 80-column screen, until
                // something more is printed.
                EXPECT_EQ(machine.cursorColumn(), columns + 1) << where;
                break;
            case Then::character:
                // The wrap comes just before "z" is written, so it lands in column 1 of the
                // freshly blanked row.
                EXPECT_EQ(row(bottom), "z" + blankRow.substr(1)) << where;
                EXPECT_EQ(machine.cursorColumn(), 2) << where;
                break;
            case Then::lineEnd:
                // The line end uses up the pending wrap, so it leaves one blank row and not two.
                EXPECT_EQ(row(bottom), blankRow) << where;
                EXPECT_EQ(machine.cursorColumn(), 1) << where;
                break;
            }
        }
    }
}

TEST(Machine, PrintNumberWritesTheFormattedNumberWithoutALineEnd)
{
    Machine machine;
    machine.setDisplayMode(9);
    machine.printNumber(1000);
    machine.printNumber(-55);
    // A positive number gets a space in place of its sign, and each number is followed by a space:
    // " 1000 " is six characters and "-55 " four, which leaves the cursor in column 11.
    EXPECT_EQ(machine.textGrid().dumpRows()[0].substr(0, 10), " 1000 -55 ");
    EXPECT_EQ(machine.cursorRow(), 1);
    EXPECT_EQ(machine.cursorColumn(), 11);
}

} // namespace
} // namespace pwisp
