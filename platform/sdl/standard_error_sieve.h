// While the sound libraries look for a device they print their own complaints (ALSA above all,
// a few lines for a machine without a card); the window says what came of it in one line. The
// sieve lets every other line through, whoever wrote it meanwhile.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace pwisp {

// Whether a line of standard error is one of the sound libraries' own complaints.
bool soundLibraryComplaint(std::string_view line);

class StandardErrorSieve {
public:
    StandardErrorSieve() = default;
    ~StandardErrorSieve() { releaseAll(); }
    StandardErrorSieve(const StandardErrorSieve&) = delete;
    StandardErrorSieve& operator=(const StandardErrorSieve&) = delete;

    // From the first hold to the last release, standard error runs through a pipe whose reader
    // passes every line on to where it went before, but the sound libraries' complaints.
    void hold();
    void release();
    // Ends the sieve whatever holds still stand (one may be inside a library that never
    // returns); the lines written so far are passed on first.
    void releaseAll();

private:
    void stop();
    void readUntilStopped();
    void pass(std::string_view text, bool whole);

    std::mutex lock_;
    int holds_ = 0;
    int original_ = -1; // where standard error went before the sieve
    int pipeRead_ = -1;
    int stopRead_ = -1;
    int stopWrite_ = -1;
    std::string partial_; // the reader's: the start of a line not yet ended
    std::thread reader_;
};

} // namespace pwisp
