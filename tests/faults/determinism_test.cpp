// A headless run depends only on its script and options: two runs of the same ones write the
// same bytes, pictures, sound, character grid and trace alike.
#include "run_pwisp.h"
#include "work_dir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pwisp::testing {

namespace {

// Through the introduction with its tune, a few pegs, a refused column's beep, the help line,
// a reveal, a lost game's tune and a replay: most of what makes pictures and sound.
constexpr const char* kEventfulScript = "key space\n"
                                        "snap title.png\n"
                                        "key space\n"
                                        "key 1 up 2 up 3\n"
                                        "key enter\n"
                                        "key f1\n"
                                        "snap pegs.png\n"
                                        "key up 4 enter\n"
                                        "key 5 up 6 up 1 up 2 enter\n"
                                        "key ?\n"
                                        "key q\n"
                                        "wait 6\n"
                                        "snap end.png\n"
                                        "text end.txt\n"
                                        "key y\n"
                                        "key 6 up 6 up 6 up 6 enter\n"
                                        "snap replay.png\n"
                                        "key q\n"
                                        "key n\n";

struct RunSetting {
    const char* name;
    std::vector<std::string> arguments;
};

std::ostream& operator<<(std::ostream& out, const RunSetting& setting)
{
    return out << setting.name;
}

using DeterminismTest = WorkDirTestWithParam<RunSetting>;

TEST_P(DeterminismTest, SameScriptAndOptionsGiveTheSameBytes)
{
    const std::vector<std::string> outputs{"title.png", "pegs.png",  "end.png",  "replay.png",
                                           "end.txt",   "sound.wav", "trace.txt"};
    std::vector<std::string> arguments{"--headless", "--script", "../play.txt", "--wav",
                                       "sound.wav",  "--trace",  "trace.txt"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    writeFile(dir() / "play.txt", kEventfulScript);

    for (const char* runName : {"first", "second"}) {
        std::filesystem::create_directory(dir() / runName);
        const ProgramRun run = runPwisp(arguments, dir() / runName);
        ASSERT_EQ(run.status, 0) << runName << ": " << run.err;
    }

    for (const std::string& output : outputs) {
        const std::string first = readFile(dir() / "first" / output);
        ASSERT_FALSE(first.empty()) << output << " was not written";
        EXPECT_TRUE(first == readFile(dir() / "second" / output)) << output << " differs between the runs";
    }
    // The comparison means something only if the tunes were heard.
    const std::string sound = readFile(dir() / "first" / "sound.wav");
    EXPECT_TRUE(std::any_of(sound.begin() + 44, sound.end(), [](char byte) { return byte != 0; }))
        << "the WAV file is silence";
}

INSTANTIATE_TEST_SUITE_P(Runs, DeterminismTest,
                         ::testing::Values(RunSetting{"vga", {}},
                                           RunSetting{"ega_before_midnight",
                                                      {"--display", "ega", "--clock", "23:59:58"}},
                                           RunSetting{"cga_forced", {"--", "cga"}}),
                         CaseName{});

} // namespace

} // namespace pwisp::testing
