// The checked output files: a write is all or nothing, a whole-file write keeps the last whole
// file when it fails, the messages name the file and the system's reason; and input shown escaped
// in messages. A bound on the size of the files the process writes stands for a disk that fills.
#include "output_file.h"
#include "shown_text.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace pwisp {
namespace {

// Only the tests that Windows leaves out call this, so there it has no caller and the attribute
// keeps the build quiet. Binary mode keeps line ends as they are on disk. A file that cannot be
// opened reads as an empty string.
[[maybe_unused]] std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OutputFileTest : public ::testing::Test {
protected:
    // Each test gets a folder named after itself, so files of one test never meet those of
    // another.
    OutputFileTest()
    {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("pwisp_output_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short never reached the destructor, so leftovers are cleared first.
        // The directory count below relies on an empty start.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~OutputFileTest() override { std::filesystem::remove_all(dir_); }

#ifndef _WIN32
    // Files of this process may grow to limit_bytes while the returned guard stands.
    struct FileSizeBound {
        explicit FileSizeBound(rlim_t limit_bytes)
        {
            // The old limits are read first, because both the new bound and the destructor are
            // built from them.
            getrlimit(RLIMIT_FSIZE, &kept);
            // Going past the limit raises SIGXFSZ, which by default ends the process. With the
            // signal ignored, the write fails with EFBIG instead, and the code under test sees an
            // ordinary error.
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit is lowered. An unprivileged process may not raise its hard limit
            // again, so lowering that too would make the bound permanent.
            const rlimit bound{limit_bytes, kept.rlim_max};
            setrlimit(RLIMIT_FSIZE, &bound);
        }
        ~FileSizeBound()
        {
            // The limit goes back before the signal handler, so the default handler never stands
            // while the bound is still in force.
            setrlimit(RLIMIT_FSIZE, &kept);
            std::signal(SIGXFSZ, previousHandler);
        }
        rlimit kept{};
        void (*previousHandler)(int) = nullptr;
    };
#endif

    std::filesystem::path dir_;
};

// Windows has no bound on a file's size to stand in for a full disk, and its links need rights
// a player does not have.
#ifndef _WIN32
TEST_F(OutputFileTest, AWriteThatDoesNotFitLeavesTheFileAtItsLastWholeWrite)
{
    const std::filesystem::path path = dir_ / "trace.txt";
    OutputFile file(path, "trace");
    const FileSizeBound bound(1000);
    file.write(std::string(600, 'a'));
    try {
        // The first 600 bytes fit under 1000, but these would bring the file to 1200. The system
        // can take 400 of them before it refuses, and that part must not stay in the file.
        file.write(std::string(600, 'b'));
        FAIL() << "no error";
    } catch (const OutputFileError& error) {
        EXPECT_EQ(std::string(error.what()), path.string() + ": cannot write the trace (File too large)");
    }
    EXPECT_EQ(file.size(), 600U);
    // The file object is still open here, so the first write must have reached the file without
    // waiting for a close.
    EXPECT_EQ(contentsOf(path), std::string(600, 'a'));
}

TEST_F(OutputFileTest, AReplacementThatFailsKeepsTheLastWholeFileAndNoTemporary)
{
    const std::filesystem::path path = dir_ / "board.png";
    replaceFile(path, "first whole picture", "picture");
    {
        const FileSizeBound bound(1000);
        EXPECT_THROW(replaceFile(path, std::string(2000, 'x'), "picture"), OutputFileError);
    }
    EXPECT_EQ(contentsOf(path), "first whole picture");
    // The one entry is board.png itself; a temporary left behind by the failed replacement would
    // make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);

    replaceFile(path, "second", "picture");
    EXPECT_EQ(contentsOf(path), "second");
}

TEST_F(OutputFileTest, AReplacementThroughALinkReplacesTheFileAndKeepsTheLink)
{
    const std::filesystem::path target = dir_ / "real.txt";
    const std::filesystem::path link = dir_ / "link.txt";
    replaceFile(target, "old", "character grid");
    std::filesystem::create_symlink(target, link);
    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // the target at "old". The two checks below tell that apart from a write that follows the
    // link.
    replaceFile(link, "new", "character grid");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contentsOf(target), "new");
}

#endif

TEST_F(OutputFileTest, MessagesNameTheFileAndTheReason)
{
    const std::filesystem::path missing = dir_ / "no such folder" / "sound.wav";
    try {
        OutputFile file(missing, "sound");
        FAIL() << "opened";
    } catch (const OutputFileError& error) {
        EXPECT_EQ(std::string(error.what()), missing.string() + ": cannot write the sound (No such file or directory)");
    }
    try {
        replaceFile(dir_, "x", "picture");
        FAIL() << "replaced a folder";
    } catch (const OutputFileError& error) {
        // Only the start is compared, as the reason in the parentheses for writing over a folder
        // is left open.
        EXPECT_TRUE(std::string(error.what()).starts_with(dir_.string() + ": cannot write the picture ("))
            << error.what();
    }
}

TEST(ShownTextTest, EscapesWhatATerminalWouldActOnAndKeepsWellFormedUtf8)
{
    using namespace std::string_literals;
    struct Shown {
        std::string text;
        std::string shown;
    };
    // The s suffix keeps the text after the NUL, which a plain literal would lose. A backslash is
    // doubled so that typed text cannot pass for an escape. C2 9B is well-formed UTF-8 but encodes
    // a control character, U+009B, so it is escaped too. In malformed sequences each byte is shown
    // on its own: F4 90 80 80 would be U+110000, just past the last code point.
    const std::vector<Shown> cases{
        {"plain words 123", "plain words 123"},
        {"nul\0here"s, "nul\\x00here"},
        {"tab\tnew\nline", "tab\\x09new\\x0Aline"},
        {"\x1B[2J", "\\x1B[2J"},
        {"del\x7F", "del\\x7F"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
        {"c1 \xC2\x9B", "c1 \\xC2\\x9B"},
        {"lone \xFF byte", "lone \\xFF byte"},
        {"cut \xE2\x82", "cut \\xE2\\x82"},
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"past U+10FFFF \xF4\x90\x80\x80", "past U+10FFFF \\xF4\\x90\\x80\\x80"},
    };
    for (const Shown& c : cases) {
        EXPECT_EQ(shownText(c.text), c.shown) << c.shown;
    }
}

} // namespace
} // namespace pwisp
