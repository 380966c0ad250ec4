// Start-up of a game: which profile a display and a command tail give, and what every new game
// starts from.
#include "game_flow.h"
#include "run_time_error.h"
#include "still_services.h"
#include "tracing_services.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace pwisp::testing {
namespace {

// Sets up games through GameFlow and checks the state they leave behind. The display cases put a
// tracer between the game and its services; modeSwitches then picks the mode attempts out of the
// trace, so their order and outcomes are checked along with the chosen profile. The new-game tests
// run on a clock that advances with each reading and call resetProgramState between games, so they
// can compare fixed starting values and count how the hidden patterns vary.
std::vector<std::string> modeSwitches(const std::string& trace)
{
    std::vector<std::string> switches;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("setDisplayMode ");
        if (at != std::string::npos) {
            // Skips the 15 characters of the search text, blank included, and keeps the rest of
            // the line, such as "9 -> ok" or "12 -> error 5".
            switches.push_back(line.substr(at + 15));
        }
    }
    return switches;
}

// The accepted profiles and the tail are the input; profile, rowScale and switches are what set-up
// must produce from them.
struct DisplayCase {
    const char* name = "";
    AcceptedProfiles accepted;
    std::string tail;
    float profile = 0;
    float rowScale = 0;
    std::vector<std::string> switches;
};

void PrintTo(const DisplayCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplaySelection : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplaySelection, ProfileRowScaleAndTheSwitchesMade)
{
    const DisplayCase& c = GetParam();
    StillServices services(c.accepted, c.tail);
    std::ostringstream trace;
    TracingServices tracer(
        services, [] { return 0.0; }, trace);
    GameFlow flow(tracer);
    flow.setUpNewGame();
    EXPECT_EQ(flow.state().profileCode, c.profile);
    EXPECT_EQ(flow.state().rowScale, c.rowScale);
    EXPECT_EQ(modeSwitches(trace.str()), c.switches);
    // The mode recorded in the game state must also be the one the machine ended up in.
    EXPECT_EQ(services.machine().modeCode(), static_cast<int>(c.profile));
}

// The flags stand for modes 12, 9 and 1 in that order, as the switches expected below show.
const AcceptedProfiles kVga{true, true, true};
const AcceptedProfiles kEga{false, true, true};
const AcceptedProfiles kCga{false, false, true};

// Without a tail, set-up tries 12, then 9, then 1, and stops at the first that is accepted. A
// recognised tail adds a switch after that detection, hence "12 -> ok" followed by "1 -> ok".
// Leading blanks and lower case are tolerated, but a trailing blank, a leading tab or a second
// word leaves the detected profile in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySelection,
    ::testing::Values(DisplayCase{"vga", kVga, "", display_mode::k640x480, 1.2F, {"12 -> ok"}},
                      DisplayCase{"ega", kEga, "", display_mode::k640x350, 1, {"12 -> error 5", "9 -> ok"}},
                      DisplayCase{
                          "cga", kCga, "", display_mode::k320x200, 1, {"12 -> error 5", "9 -> error 5", "1 -> ok"}},
                      DisplayCase{"tail_cga_on_vga", kVga, "  cga", display_mode::k320x200, 1, {"12 -> ok", "1 -> ok"}},
                      DisplayCase{"tail_ega_on_vga", kVga, "ega", display_mode::k640x350, 1, {"12 -> ok", "9 -> ok"}},
                      DisplayCase{"tail_both_words", kVga, "EGA CGA", display_mode::k640x480, 1.2F, {"12 -> ok"}},
                      DisplayCase{"tail_with_trailing_blank", kVga, "EGA ", display_mode::k640x480, 1.2F, {"12 -> ok"}},
                      DisplayCase{"tail_with_leading_tab", kVga, "\tega", display_mode::k640x480, 1.2F, {"12 -> ok"}}),
    [](const ::testing::TestParamInfo<DisplayCase>& testCase) { return std::string(testCase.param.name); });

// With each mode refused, setUpNewGame returns normally and leaves profile and scale at 0; the
// error surfaces only once playColumns runs.
TEST(DisplaySelection, NoProfileAtAllFailsAtTheFirstMarker)
{
    StillServices services(AcceptedProfiles{false, false, false});
    GameFlow flow(services);
    flow.setUpNewGame();
    EXPECT_EQ(flow.state().profileCode, 0.0F);
    EXPECT_EQ(flow.state().rowScale, 0.0F);
    try {
        flow.playColumns();
        FAIL() << "expected a run-time error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), 5);
        EXPECT_STREQ(error.what(), "Illegal function call");
    }
}

// Unlike failed detection, a refused mode that the tail asked for throws from setUpNewGame itself.
TEST(DisplaySelection, AForcedProfileTheDisplayLacksIsFatal)
{
    StillServices services(kCga, "EGA");
    GameFlow flow(services);
    EXPECT_THROW(flow.setUpNewGame(), RunTimeError);
}

// A clock that moves on with every reading, so each game is seeded differently.
class TickingServices final : public MachineServices {
public:
    TickingServices() : MachineServices(kCga, "") {}
    // Peeking leaves the clock alone; only secondsSinceMidnight moves it.
    double peekSecondsSinceMidnight() const override { return now_s_; }
    std::string pollKey() override { return keyboard().pollKey(); }
    // No key will ever come, so a wait for one ends the program instead of hanging the test.
    std::string waitKey() override { throw ProgramExit(0); }
    float secondsSinceMidnight() override
    {
        now_s_ += 0.37;
        return static_cast<float>(now_s_);
    }

protected:
    void waitForPlayer() override { player().tick(); }

private:
    double now_s_ = 1000.0;
};

TEST(NewGame, StartsFromTheSameValuesEveryTime)
{
    TickingServices services;
    GameFlow flow(services);
    for (int game = 0; game < 3; ++game) {
        flow.setUpNewGame();
        const GameState& s = flow.state();
        EXPECT_EQ(s.score, 1000.0F);
        EXPECT_EQ(s.keyHelpShown, kFalse);
        EXPECT_EQ(s.currentColumn, 1.0F);
        EXPECT_EQ(s.markerRow, 1.0F);
        // The game's arrays are indexed from 1 with float subscripts. Clue slots start out holding
        // their own index, 1 to 4.
        for (float i = 1; i <= 4; i += 1) {
            EXPECT_EQ(s.guessColumn[i], kEmptyRow);
            EXPECT_EQ(s.clueSlots[i], i);
        }
        const std::array<float, 6> table{7, 1, 2, 4, 0, 14};
        for (float i = 1; i <= 6; i += 1) {
            // Shifts to the zero-based expected table: i = 1 reads table[0], which is 7, and i = 6
            // reads table[5], which is 14.
            EXPECT_EQ(s.colorTable[i], table[static_cast<std::size_t>(i - 1)]);
        }
        flow.resetProgramState();
        // Equality with a default GameState shows that nothing carries over into the next round of
        // the loop.
        EXPECT_EQ(flow.state(), GameState{});
    }
}

TEST(NewGame, HiddenPatternsSpreadOverAllColoursInEveryRow)
{
    TickingServices services;
    GameFlow flow(services);
    // One tally per row, keyed by colour code; a code gets an entry only once it has appeared.
    std::map<float, int> counts[4];
    int allEqual = 0;
    constexpr int kGames = 1800;
    for (int game = 0; game < kGames; ++game) {
        flow.setUpNewGame();
        const GameState& s = flow.state();
        for (int row = 0; row < 4; ++row) {
            ++counts[row][s.secretPattern[static_cast<float>(row + 1)]];
        }
        allEqual += s.secretPattern[1] == s.secretPattern[2] && s.secretPattern[2] == s.secretPattern[3] &&
                            s.secretPattern[3] == s.secretPattern[4]
                        ? 1
                        : 0;
        flow.resetProgramState();
    }
    for (int row = 0; row < 4; ++row) {
        ASSERT_EQ(counts[row].size(), 6U) << "row " << row + 1;
        for (const auto& [code, count] : counts[row]) {
            // 1800 games over six colours average 300 each, and the tolerance is 120, so counts
            // from 180 to 420 pass.
            EXPECT_NEAR(count, kGames / 6, kGames / 15) << "row " << row + 1 << " code " << code;
        }
    }
    // With independent, even rows the chance is 1 in 216, about 8 of the 1800 games.
    EXPECT_GT(allEqual, 0) << "four equal colours can be hidden";
}

} // namespace
} // namespace pwisp::testing
