// What the program leaves in the files it writes when things go wrong: a full disk, a signal part
// way through, one file named twice, standard error closed. Each output is whole or a valid
// shorter file, each failure is one line naming the file and the system's reason, status 2.
#include "run_pwisp.h"
#include "work_dir.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace pwisp::testing {

namespace {

// The title animation for a day of virtual time: long enough to be stopped part way.
constexpr const char* kLongScript = "snap intro.png\nkey space\nsnap title.png\nwait 86400\n";
// A whole lost game: a trace of some 370 kB and an account of some 4.7 kB.
constexpr const char* kLostGame = "key space\nkey space\nkey 1 up 1 up 1 up 1 enter\nkey 2 up 2 up 2 up 2 enter\n"
                                  "key 3 up 3 up 3 up 3 enter\nkey 4 up 4 up 4 up 4 enter\nkey 5 up 5 up 5 up 5 enter\n"
                                  "key 6 up 6 up 6 up 6 enter\nkey 1 up 2 up 3 up 4 enter\nkey 2 up 3 up 4 up 5 enter\n"
                                  "key 3 up 4 up 5 up 6 enter\nkey 4 up 5 up 6 up 1 enter\nwait 8\nkey n\n";

std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

[[maybe_unused]] std::uint32_t field32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8U * i);
    }
    return value;
}

// A WAV a player reads whole: its header's sizes cover what the file holds, in whole samples.
[[maybe_unused]] ::testing::AssertionResult isValidWav(const std::string& bytes)
{
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) {
        return ::testing::AssertionFailure() << "no WAV header in " << bytes.size() << " bytes";
    }
    const std::uint32_t data = field32(bytes, 40);
    if (data % 2 != 0 || data + 44 > bytes.size() || field32(bytes, 4) != data + 36) {
        return ::testing::AssertionFailure()
               << "header says " << data << " data bytes, RIFF " << field32(bytes, 4) << "; file " << bytes.size();
    }
    return ::testing::AssertionSuccess() << data / 2 << " samples";
}

[[maybe_unused]] bool noPartFiles(const std::set<std::string>& names)
{
    return std::none_of(names.begin(), names.end(), [](const std::string& name) { return name.ends_with(".part"); });
}

// Full devices, bounds on a file's size, signals and closed descriptors are POSIX's: the Windows
// build keeps the tests of names.
#ifndef _WIN32
// ---------------------------------------------------------------- a device that takes nothing

struct FullDevice {
    const char* name;
    std::vector<std::string> arguments;
    const char* script;
    const char* message; // the whole of stderr
};

std::ostream& operator<<(std::ostream& out, const FullDevice& fault)
{
    return out << fault.name;
}

using FullDeviceTest = WorkDirTestWithParam<FullDevice>;

TEST_P(FullDeviceTest, StatusTwoAndOneLineWithTheReason)
{
    writeFile(dir() / "play.txt", GetParam().script);
    std::filesystem::create_symlink("/dev/full", dir() / "full.png");
    std::vector<std::string> arguments{"--headless", "--script", "play.txt"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

    const ProgramRun run = runPwisp(arguments, dir());

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FullDeviceTest,
    ::testing::Values(FullDevice{"wav",
                                 {"--wav", "/dev/full"},
                                 "key space\nkey space\nkey q\nkey n\n",
                                 "pwisp: /dev/full: cannot write the sound (No space left on device)\n"},
                      FullDevice{"trace",
                                 {"--trace", "/dev/full"},
                                 "key space\nkey space\nkey q\nkey n\n",
                                 "pwisp: /dev/full: cannot write the trace (No space left on device)\n"},
                      FullDevice{"narration",
                                 {"--narration", "/dev/full"},
                                 "key space\nkey space\nkey q\nkey n\n",
                                 "pwisp: /dev/full: cannot write the narration (No space left on device)\n"},
                      FullDevice{"snap",
                                 {},
                                 "key space\nsnap full.png\nkey space\n",
                                 "pwisp: full.png: cannot write the picture (No space left on device)\n"},
                      FullDevice{"character_grid",
                                 {},
                                 "key space\ntext /dev/full\nkey space\n",
                                 "pwisp: /dev/full: cannot write the character grid (No space left on device)\n"}),
    CaseName{});

// ---------------------------------------------------------------- a disk that fills part way

struct FillingDisk {
    const char* name;
    std::vector<std::string> arguments;
    const char* script;
    const char* file;
    const char* what;
    long limit_bytes;
};

std::ostream& operator<<(std::ostream& out, const FillingDisk& fault)
{
    return out << fault.name;
}

using FillingDiskTest = WorkDirTestWithParam<FillingDisk>;

// The bound on a file's size stops the writes the way a full disk does. A file that grows is
// left valid up to its last whole piece; a file written whole keeps its last whole version.
TEST_P(FillingDiskTest, TheFileIsValidOrUntouchedAndTheFailureNamed)
{
    const FillingDisk& fault = GetParam();
    writeFile(dir() / "play.txt", fault.script);
    const std::string before = "the last whole file";
    writeFile(dir() / fault.file, before);
    std::vector<std::string> arguments{"--headless", "--script", "play.txt"};
    arguments.insert(arguments.end(), fault.arguments.begin(), fault.arguments.end());

    ChildConditions conditions;
    conditions.fileSizeLimit_bytes = fault.limit_bytes;
    const ProgramRun run = runPwisp(arguments, dir(), 60.0, conditions);

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              std::string("pwisp: ") + fault.file + ": cannot write the " + fault.what + " (File too large)\n");
    const std::string left = readFile(dir() / fault.file);
    const std::string name = fault.name;
    if (name == "wav") {
        EXPECT_TRUE(isValidWav(left));
        EXPECT_GT(left.size(), 44U) << "the pieces that fitted are kept";
        EXPECT_EQ(field32(left, 40) + 44U, left.size()) << "the header does not count them";
    } else if (name == "trace" || name == "narration") {
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(left.back(), '\n') << "cut mid-line";
        EXPECT_LE(left.size(), static_cast<std::size_t>(fault.limit_bytes));
    } else {
        EXPECT_EQ(left, before);
    }
    EXPECT_TRUE(noPartFiles(filesInDir()));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FillingDiskTest,
    ::testing::Values(
        FillingDisk{"wav", {"--wav", "sound.wav"}, kLongScript, "sound.wav", "sound", 200 * 1024},
        FillingDisk{"trace", {"--trace", "trace.txt"}, kLostGame, "trace.txt", "trace", 200 * 1024},
        FillingDisk{"narration", {"--narration", "said.txt"}, kLostGame, "said.txt", "narration", 2000},
        FillingDisk{"snap", {}, "key space\nsnap board.png\nkey space\n", "board.png", "picture", 1000},
        FillingDisk{"character_grid", {}, "key space\ntext grid.txt\nkey space\n", "grid.txt", "character grid", 1000}),
    CaseName{});

// ---------------------------------------------------------------- a signal part way

struct EndingSignal {
    const char* name;
    int signal;
    std::uintmax_t wavHas_bytes; // the signal comes once the WAV has grown this far
};

std::ostream& operator<<(std::ostream& out, const EndingSignal& ending)
{
    return out << ending.name;
}

using EndingSignalTest = WorkDirTestWithParam<EndingSignal>;

// The run ends by the signal, as a killed program does, but first finishes its files: the WAV's
// header covers its samples, the trace ends at a line's end, and each snap is whole or absent.
// The signal comes at points of the run given by the size the WAV has reached.
TEST_P(EndingSignalTest, EndsByTheSignalWithEveryFileWhole)
{
    writeFile(dir() / "short.txt", "snap intro.png\nkey space\nsnap title.png\n");
    ASSERT_EQ(runPwisp({"--headless", "--script", "short.txt"}, dir()).status, 0);
    const std::string intro = readFile(dir() / "intro.png");
    const std::string title = readFile(dir() / "title.png");
    std::filesystem::remove(dir() / "intro.png");
    std::filesystem::remove(dir() / "title.png");

    writeFile(dir() / "play.txt", kLongScript);
    ChildConditions conditions;
    conditions.signal = GetParam().signal;
    conditions.signalOnceFile = "sound.wav";
    conditions.signalOnceFileHas_bytes = GetParam().wavHas_bytes;
    const ProgramRun run = runPwisp(
        {"--headless", "--script", "play.txt", "--wav", "sound.wav", "--trace", "trace.txt", "--narration", "said.txt"},
        dir(), 60.0, conditions);

    EXPECT_EQ(run.signal, GetParam().signal) << "status " << run.status << ": " << run.err;
    EXPECT_EQ(run.err, "");
    const std::set<std::string> names = filesInDir();
    EXPECT_TRUE(noPartFiles(names));
    for (const auto& [name, whole] : {std::pair{"intro.png", intro}, std::pair{"title.png", title}}) {
        if (names.contains(name)) {
            EXPECT_EQ(readFile(dir() / name), whole) << name;
        }
    }
    ASSERT_TRUE(names.contains("sound.wav"));
    const std::string wav = readFile(dir() / "sound.wav");
    EXPECT_TRUE(isValidWav(wav));
    EXPECT_EQ(field32(wav, 40) + 44U, wav.size()) << "the samples written after the last piece are missing";
    const std::string trace = readFile(dir() / "trace.txt");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Outputs, EndingSignalTest,
                         ::testing::Values(EndingSignal{"interrupt_at_the_start", SIGINT, 44},
                                           EndingSignal{"terminate", SIGTERM, 3'000'000},
                                           EndingSignal{"hang_up_later", SIGHUP, 20'000'000}),
                         CaseName{});

#endif

// ---------------------------------------------------------------- one file named twice

struct SamePath {
    const char* name;
    const char* script;
    std::vector<std::string> arguments;
    const char* named; // the message names this
};

std::ostream& operator<<(std::ostream& out, const SamePath& fault)
{
    return out << fault.name;
}

using SamePathTest = WorkDirTestWithParam<SamePath>;

TEST_P(SamePathTest, IsRefusedBeforeAnythingIsWritten)
{
    const std::string script = GetParam().script;
    writeFile(dir() / "play.txt", script);
    std::filesystem::create_directory(dir() / "sub");
    std::filesystem::create_hard_link(dir() / "play.txt", dir() / "linked.txt");
    const std::set<std::string> before = filesInDir();
    std::vector<std::string> arguments{"--headless", "--script", "play.txt"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

    const ProgramRun run = runPwisp(arguments, dir());

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lineCount(run.err), 1U) << run.err;
    EXPECT_TRUE(run.err.starts_with("pwisp: ")) << run.err;
    EXPECT_NE(run.err.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_EQ(filesInDir(), before);
    EXPECT_EQ(readFile(dir() / "play.txt"), script);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, SamePathTest,
    ::testing::Values(
        SamePath{"trace_over_the_script", "key space\n", {"--trace", "play.txt"}, "the script"},
        SamePath{"wav_over_the_script_by_another_path", "key space\n", {"--wav", "sub/../play.txt"}, "the script"},
        SamePath{
            "narration_over_a_hard_link_of_the_script", "key space\n", {"--narration", "linked.txt"}, "the script"},
        SamePath{"a_snap_over_the_script", "key space\ntext play.txt\n", {}, "the script"},
        SamePath{"wav_and_trace", "key space\n", {"--wav", "out", "--trace", "./out"}, "--trace and --wav"},
        SamePath{"trace_and_narration",
                 "key space\n",
                 {"--trace", "sub/said.txt", "--narration", "sub/../sub/said.txt"},
                 "--trace and --narration"},
        SamePath{"trace_and_a_snap",
                 "key space\nsnap board.png\n",
                 {"--trace", "board.png"},
                 "--trace and the snap on line 2 of play.txt"}),
    CaseName{});

#ifndef _WIN32
// A device may take several outputs: nothing is overwritten there.
TEST_F(WorkDirTest, SeveralOutputsMayGoToTheNullDevice)
{
    writeFile(dir() / "play.txt", "key space\nkey space\nkey q\nkey n\n");
    const ProgramRun run = runPwisp({"--headless", "--script", "play.txt", "--wav", "/dev/null", "--trace", "/dev/null",
                                     "--narration", "/dev/null"},
                                    dir());
    EXPECT_EQ(run.status, 0) << run.err;
}

// ---------------------------------------------------------------- standard error closed

// With descriptor 2 closed the sound file would be opened on it, and the run's message written
// into the samples.
TEST_F(WorkDirTest, AClosedStandardErrorTakesNothingIntoTheWav)
{
    writeFile(dir() / "play.txt", "key space\nkey space\n");
    ChildConditions conditions;
    conditions.standardErrorClosed = true;
    const ProgramRun run = runPwisp({"--headless", "--script", "play.txt", "--wav", "sound.wav", "--display", "text"},
                                    dir(), 20.0, conditions);

    EXPECT_EQ(run.status, 1);
    const std::string wav = readFile(dir() / "sound.wav");
    EXPECT_TRUE(isValidWav(wav));
    EXPECT_EQ(field32(wav, 40) + 44U, wav.size());
    EXPECT_EQ(wav.find("Illegal function call"), std::string::npos);
}
#endif

} // namespace

} // namespace pwisp::testing
