// Without a real display the window front end refuses at once with DisplayUnavailable, names
// the problem, and leaves SDL shut down behind it.
#include "front_end_options.h"
#include "sdl_front_end.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace pwisp {
namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            // The value is copied at once, because the pointer from getenv may no longer hold
            // after the setenv or unsetenv below.
            previous_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        if (previous_) {
            setenv(name_.c_str(), previous_->c_str(), 1);
        } else {
            // An empty previous_ means the variable was not set at all, which differs from being
            // set to an empty string, so it is removed again.
            unsetenv(name_.c_str());
        }
    }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

struct NoDisplayCase {
    const char* what;
    const char* videoDriver; // nullptr: SDL chooses
    std::string expectedMessage;
};

// GoogleTest finds this by its name and prints the case's label instead of the raw bytes of the
// struct.
void PrintTo(const NoDisplayCase& c, std::ostream* out)
{
    *out << c.what;
}

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, ThrowsDisplayUnavailableAndShutsSdlDown)
{
    const NoDisplayCase& c = GetParam();
#ifdef _WIN32
    if (c.videoDriver == nullptr) {
        GTEST_SKIP() << "Windows always has its desktop; wine without an X display fails in its own words";
    }
#endif
    // With both variables cleared, a desktop session running the test offers SDL no display to
    // find. The three guards outlive the try block and put the values back when the test ends.
    const ScopedEnvironment display("DISPLAY", nullptr);
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    const ScopedEnvironment driver("SDL_VIDEODRIVER", c.videoDriver);

    try {
        const auto services = makeSdlServices(FrontEndOptions{});
        FAIL() << "a window was opened";
    } catch (const DisplayUnavailable& problem) {
        EXPECT_EQ(std::string(problem.what()), c.expectedMessage);
    }
    // SDL_WasInit returns the set of subsystems still running, so zero means that the failed start
    // left none of them up.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0U);
}

// The dummy and offscreen drivers can start without a display, so they have to be refused by name.
// The labels also serve as test names and must stay unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Drivers, NoDisplay,
    testing::Values(NoDisplayCase{"unset", nullptr, "no display: could not open a window (DISPLAY is not set)"},
                    NoDisplayCase{"dummy", "dummy", "no display: the \"dummy\" video driver shows no window"},
                    NoDisplayCase{"offscreen", "offscreen",
                                  "no display: the \"offscreen\" video driver shows no window"}),
    [](const testing::TestParamInfo<NoDisplayCase>& caseInfo) { return std::string(caseInfo.param.what); });

} // namespace
} // namespace pwisp
