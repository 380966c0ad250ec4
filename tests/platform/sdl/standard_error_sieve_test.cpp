// The sieve on standard error while the sound libraries look for a device: every line of the
// program's own gets through, whole and in order; only the libraries' complaints stay behind.
#include "standard_error_sieve.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace pwisp {
namespace {

// Points standard error at a file for as long as it lives; text() reads what reached it.
class CapturedStandardError {
public:
    CapturedStandardError()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~CapturedStandardError()
    {
        restore();
        std::remove(path_.c_str());
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    std::string text()
    {
        restore();
        std::ifstream in(path_);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    void restore()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }

    std::string path_ = ::testing::TempDir() + "sieve_stderr.txt";
    int saved_ = -1;
};

TEST(StandardErrorSieve, PassesEveryLineButTheSoundLibrariesComplaints)
{
    CapturedStandardError captured;
    {
        StandardErrorSieve sieve;
        sieve.hold();
        std::fprintf(stderr, "pwisp: --speak: no speech service; going on without speech\n");
        std::fprintf(stderr, "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n");
        // A line written in pieces, and one that never ends, as a crash would leave it.
        std::fprintf(stderr, "pwisp: first ");
        std::fflush(stderr);
        std::fprintf(stderr, "half\nALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n");
        std::fprintf(stderr, "the end");
        sieve.release();
        std::fprintf(stderr, "\nALSA lib after the sieve\n");
    }
    EXPECT_EQ(captured.text(), "pwisp: --speak: no speech service; going on without speech\n"
                               "pwisp: first half\n"
                               "the end\n"
                               "ALSA lib after the sieve\n");
}

TEST(StandardErrorSieve, HoldsNestAndReleaseAllEndsThemAll)
{
    CapturedStandardError captured;
    StandardErrorSieve sieve;
    sieve.hold();
    sieve.hold();
    sieve.release();
    std::fprintf(stderr, "ALSA lib still sieved\n");
    std::fprintf(stderr, "still held\n");
    // A hold whose owner never comes back (a helper stuck inside a library).
    sieve.releaseAll();
    sieve.release();
    std::fprintf(stderr, "after\n");
    EXPECT_EQ(captured.text(), "still held\nafter\n");
}

} // namespace
} // namespace pwisp
