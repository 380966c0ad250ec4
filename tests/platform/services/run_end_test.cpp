// The one mapping from the way a run ended to a status and message, which the command line and
// the page both report.
#include "run_end.h"
#include "run_time_error.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace pwisp {
namespace {

struct EndCase {
    const char* name;
    std::function<void()> body;
    int status;
    std::string message;
};

TEST(RunToEnd, MapsEveryWayOut)
{
    const EndCase cases[] = {
        {"normal end", [] {}, kStatusNormal, ""},
        {"program exit keeps its status", [] { throw ProgramExit(3); }, 3, ""},
        {"run-time failure", [] { throw RunTimeError(kIllegalFunctionCall); }, kStatusRunTimeFailure,
         "Illegal function call"},
        {"bad input", [] { throw BadInputError("out.png: cannot write"); }, kStatusBadInput,
         "pwisp: out.png: cannot write"},
        {"other exception", [] { throw std::runtime_error("no memory"); }, kStatusRunTimeFailure, "pwisp: no memory"},
        {"not an exception", [] { throw 42; }, kStatusRunTimeFailure, "pwisp: unexpected failure"},
    };
    for (const EndCase& c : cases) {
        const RunEnd end = runToEnd(c.body);
        EXPECT_EQ(end.status, c.status) << c.name;
        EXPECT_EQ(end.message, c.message) << c.name;
    }
}

} // namespace
} // namespace pwisp
