// Trace lines: the time, each operation's arguments and result, quoting of texts, numbers in
// their shortest form, and failures traced and passed on.
#include "run_time_error.h"
#include "still_services.h"
#include "tracing_services.h"

#include <array>
#include <charconv>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pwisp {
namespace {

// Runs calls through a TracingServices wrapped round a StillServices and compares the text that
// comes out. Each traced call reaches inner_, and its line, stamped by the clock lambda, lands in
// out_, from where lines() takes it and empties the stream. tracing_ is declared last because it
// is built from inner_, out_ and a lambda reading now_s_. The inner services take mode 9 and
// refuse mode 12, which the failure tests rely on. The last test swaps the stream for a callback
// that can throw.
class TracingTest : public ::testing::Test {
protected:
    TracingTest()
        : inner_(AcceptedProfiles{false, true, true}, "ega"), tracing_(
                                                                  inner_, [this] { return now_s_; }, out_)
    {
    }
    // The lines written since the last call.
    std::string lines()
    {
        std::string written = out_.str();
        out_.str("");
        return written;
    }

    testing::StillServices inner_;
    double now_s_ = 43200.0;
    std::ostringstream out_;
    TracingServices tracing_;
};

struct TracedCall {
    const char* what;
    std::function<void(RunTimeServices&)> call;
    const char* line;
};

TEST_F(TracingTest, EachOperationHasItsLine)
{
    // The rows run in order on one fixture and state carries over: the two-colour row has to come
    // before the switch to mode 9, and no row may push a key before the empty poll.
    const std::vector<TracedCall> calls{
        // The text screen takes a background too; the graphics screens that follow do not.
        {"two colours", [](RunTimeServices& s) { s.setTextColor(7, 1); }, "43200.00 setTextColor 7 1"},
        {"mode accepted", [](RunTimeServices& s) { s.setDisplayMode(9); }, "43200.00 setDisplayMode 9 -> ok"},
        {"clear", [](RunTimeServices& s) { s.clearScreen(); }, "43200.00 clearScreen"},
        {"one colour", [](RunTimeServices& s) { s.setTextColor(14); }, "43200.00 setTextColor 14"},
        {"cursor", [](RunTimeServices& s) { s.setTextCursor(24, 2); }, "43200.00 setTextCursor 24 2"},
        {"text without line end", [](RunTimeServices& s) { s.printText("Score = ", LineEnd::none); },
         "43200.00 printText \"Score = \" noLineEnd"},
        {"text with line end", [](RunTimeServices& s) { s.printText("", LineEnd::newLine); },
         "43200.00 printText \"\" lineEnd"},
        {"shortest number", [](RunTimeServices& s) { s.printNumber(0.1F); }, "43200.00 printNumber 0.1"},
        {"negative number", [](RunTimeServices& s) { s.printNumber(-1000.0F); }, "43200.00 printNumber -1000"},
        {"world window",
         [](RunTimeServices& s) {
             s.setWorldWindow({1, -105}, {1000, 145});
         },
         "43200.00 setWorldWindow 1 -105 1000 145"},
        {"filled box",
         [](RunTimeServices& s) {
             s.drawBox({10, 20.5F}, {30, 40}, 4, BoxStyle::filled);
         },
         "43200.00 drawBox 10 20.5 30 40 4 filled"},
        {"outline box",
         [](RunTimeServices& s) {
             s.drawBox({10, 20}, {30, 40}, 15, BoxStyle::outline);
         },
         "43200.00 drawBox 10 20 30 40 15 outline"},
        {"circle",
         [](RunTimeServices& s) {
             // 9.6F is not exactly 9.6 in binary; the shortest digits that read back as the same
             // float give 9.6. Whole values such as 125 get no decimal point.
             s.drawCircle({125, 25}, 9.6F, 7);
         },
         "43200.00 drawCircle 125 25 9.6 7"},
        {"fill",
         [](RunTimeServices& s) {
             s.floodFill({125, 25}, 7);
         },
         "43200.00 floodFill 125 25 7"},
        {"empty poll", [](RunTimeServices& s) { s.pollKey(); }, "43200.00 pollKey -> \"\""},
        {"tail", [](RunTimeServices& s) { s.commandTail(); }, "43200.00 commandTail -> \"EGA\""},
        {"clock", [](RunTimeServices& s) { s.secondsSinceMidnight(); }, "43200.00 secondsSinceMidnight -> 0"},
        {"seed", [](RunTimeServices& s) { s.seedRandom(43200.5F); }, "43200.00 seedRandom 43200.5"},
        {"music", [](RunTimeServices& s) { s.playMusic("MB MN T150 o3  L4 F"); },
         "43200.00 playMusic \"MB MN T150 o3  L4 F\""},
        {"beep", [](RunTimeServices& s) { s.beep(); }, "43200.00 beep"},
        {"reset", [](RunTimeServices& s) { s.resetProgramState(); }, "43200.00 resetProgramState"},
    };
    for (const TracedCall& traced : calls) {
        traced.call(tracing_);
        EXPECT_EQ(lines(), std::string(traced.line) + "\n") << traced.what;
    }
}

TEST_F(TracingTest, ResultsAreTheInnerResults)
{
    // An extended key arrives as two characters, NUL and the scan code, here 72, which is 'H'. The
    // explicit length 2 below keeps the NUL, where a plain literal would end at it. The keys are
    // queued first, since waitKey on an empty keyboard ends the run.
    inner_.keyboard().push(KeyStroke::extended(scan::up));
    inner_.keyboard().push(KeyStroke::plain('"'));
    inner_.keyboard().push(KeyStroke::plain('\\'));
    EXPECT_EQ(tracing_.pollKey(), std::string("\0H", 2));
    EXPECT_EQ(tracing_.waitKey(), "\"");
    EXPECT_EQ(tracing_.waitKey(), "\\");
    EXPECT_EQ(lines(), "43200.00 pollKey -> \"\\x00H\"\n"
                       "43200.00 waitKey -> \"\\\"\"\n"
                       "43200.00 waitKey -> \"\\\\\"\n");

    // Seeding with 7 twice makes the traced draw repeat the number just drawn from inner_
    // directly; direct calls bypass tracing_ and write no line.
    inner_.seedRandom(7);
    const float expected = inner_.nextRandom();
    inner_.seedRandom(7);
    lines();
    EXPECT_EQ(tracing_.nextRandom(), expected);
    std::ostringstream shortest;
    shortest << "43200.00 nextRandom -> ";
    std::array<char, 32> digits{};
    // to_chars adds no terminating NUL, so the string ends at the returned ptr. expected has to
    // stay a float: widened to double, the same value would usually need more digits.
    shortest << std::string(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), expected).ptr);
    EXPECT_EQ(lines(), shortest.str() + "\n");
}

TEST_F(TracingTest, TextsKeepControlAndUpperCharactersReadable)
{
    // The count of 7 takes in the final newline. Control bytes, DEL and 0xB2 come out as \x with
    // two upper-case hex digits, so the newline becomes \x0A and the trace of one call stays on
    // one line.
    tracing_.printText(std::string("a\x01\x1B\x7F\xB2z\n", 7), LineEnd::none);
    EXPECT_EQ(lines(), "43200.00 printText \"a\\x01\\x1B\\x7F\\xB2z\\x0A\" noLineEnd\n");
}

TEST_F(TracingTest, TimeHasTwoDecimals)
{
    for (const auto& [now_s, prefix] :
         std::vector<std::pair<double, std::string>>{{0.0, "0.00 "}, {86399.95, "86399.95 "}, {43200.1, "43200.10 "}}) {
        // The clock lambda reads now_s_ during the call, so the change shows in the very next
        // line; 43200.1 checks the padding to 43200.10.
        now_s_ = now_s;
        tracing_.clearScreen();
        EXPECT_EQ(lines(), prefix + "clearScreen\n");
    }
}

TEST_F(TracingTest, FailuresAreTracedAndPassedOn)
{
    // A try block instead of EXPECT_THROW, because the code inside the error is checked too; FAIL
    // leaves the test if nothing is thrown.
    try {
        tracing_.setDisplayMode(12);
        FAIL() << "the refused mode was accepted";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), kIllegalFunctionCall);
    }
    EXPECT_EQ(lines(), "43200.00 setDisplayMode 12 -> error 5\n");

    EXPECT_THROW(tracing_.setTextCursor(99, 1), RunTimeError);
    EXPECT_EQ(lines(), "43200.00 setTextCursor 99 1 -> error 5\n");

    // Ending the run is no failure: the call is traced without a result.
    EXPECT_THROW(tracing_.waitKey(), ProgramExit);
    // No key was pushed in this test, so waitKey throws ProgramExit; its line has neither an arrow
    // nor an error number.
    EXPECT_EQ(lines(), "43200.00 waitKey\n");
}

} // namespace
} // namespace pwisp

namespace pwisp {
namespace {

// A trace that cannot be written ends the call with the write's failure, after the call itself
// has done its work; each call's line is offered once, whatever the call's own ending.
TEST(TracingLineWriterTest, AWriteFailureEndsTheCallAndEachLineIsOfferedOnce)
{
    testing::StillServices inner(AcceptedProfiles{false, true, true}, "ega");
    std::vector<std::string> offered;
    bool failing = false;
    TracingServices tracing(
        inner, [] { return 1.0; },
        [&](std::string_view line) {
            // Stored before the throw, so that a line whose write fails still counts as offered.
            offered.emplace_back(line);
            if (failing) {
                throw std::runtime_error("disk full");
            }
        });

    failing = true;
    EXPECT_THROW(tracing.commandTail(), std::runtime_error);
    EXPECT_THROW(tracing.clearScreen(), std::runtime_error);
    // The refused mode's line is offered; the write's failure is what comes out.
    EXPECT_THROW(tracing.setDisplayMode(12), std::runtime_error);
    failing = false;
    EXPECT_THROW(tracing.setDisplayMode(12), RunTimeError);
    // Four calls give four entries, so a failed write is not retried. The callback receives lines
    // without the newline that the stream form ends them with.
    EXPECT_EQ(offered,
              (std::vector<std::string>{"1.00 commandTail -> \"EGA\"", "1.00 clearScreen",
                                        "1.00 setDisplayMode 12 -> error 5", "1.00 setDisplayMode 12 -> error 5"}));
}

} // namespace
} // namespace pwisp
