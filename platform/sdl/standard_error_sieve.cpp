// StandardErrorSieve: a pipe in place of descriptor 2 and a thread that reads it line by line.
#include "standard_error_sieve.h"

#include "display_wait.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace pwisp {

namespace {

// ALSA's default error handler starts every line so ("ALSA lib confmisc.c:855:(parse_card) ...").
constexpr std::string_view kAlsaComplaint = "ALSA lib ";
// SDL's disk driver (the tests' stand-in for a sound card) says where it writes at every open.
constexpr std::array<std::string_view, 2> kSdlDiskNotices{"CRITICAL: You are using the SDL disk i/o audio driver!",
                                                          "CRITICAL:  Writing to file ["};

void writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t wrote = write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

void closeIfOpen(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

bool soundLibraryComplaint(std::string_view line)
{
    return line.starts_with(kAlsaComplaint) ||
           std::any_of(kSdlDiskNotices.begin(), kSdlDiskNotices.end(),
                       [line](std::string_view notice) { return line.starts_with(notice); });
}

void StandardErrorSieve::hold()
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (holds_++ > 0) {
        return;
    }
    std::fflush(stderr);
    std::array<int, 2> lines{-1, -1};
    std::array<int, 2> stopper{-1, -1};
    original_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (original_ < 0 || pipe2(lines.data(), O_CLOEXEC) != 0 || pipe2(stopper.data(), O_CLOEXEC) != 0 ||
        dup2(lines[1], STDERR_FILENO) < 0) {
        // Standard error closed, or no descriptors left: it stays as it is.
        for (int fd : {lines[0], lines[1], stopper[0], stopper[1]}) {
            closeIfOpen(fd);
        }
        closeIfOpen(original_);
        return;
    }
    close(lines[1]);
    pipeRead_ = lines[0];
    stopRead_ = stopper[0];
    stopWrite_ = stopper[1];
    partial_.clear();
    const EndingSignalsHeldOff signalsStayWithTheGameThread;
    reader_ = std::thread([this] { readUntilStopped(); });
}

void StandardErrorSieve::release()
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (holds_ == 0 || --holds_ > 0) {
        return;
    }
    stop();
}

void StandardErrorSieve::releaseAll()
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (holds_ == 0) {
        return;
    }
    holds_ = 0;
    stop();
}

void StandardErrorSieve::stop()
{
    if (original_ < 0) {
        return;
    }
    // From here on nothing this process writes goes into the pipe; the reader passes on what is
    // in it and ends. A child started meanwhile may hold the pipe's other end for good, so the
    // reader is told to end instead of waiting for the pipe to close.
    std::fflush(stderr);
    dup2(original_, STDERR_FILENO);
    writeAll(stopWrite_, "x");
    reader_.join();
    closeIfOpen(pipeRead_);
    closeIfOpen(stopRead_);
    closeIfOpen(stopWrite_);
    closeIfOpen(original_);
}

void StandardErrorSieve::readUntilStopped()
{
    std::array<char, 4096> buffer{};
    std::array<pollfd, 2> watch{pollfd{pipeRead_, POLLIN, 0}, pollfd{stopRead_, POLLIN, 0}};
    for (;;) {
        if (poll(watch.data(), watch.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if ((watch[0].revents & (POLLIN | POLLHUP)) == 0) {
            break; // only the stop
        }
        const ssize_t got = read(pipeRead_, buffer.data(), buffer.size());
        if (got <= 0) {
            break;
        }
        pass(std::string_view(buffer.data(), static_cast<std::size_t>(got)), false);
    }
    // Told to stop: whatever is still in the pipe was written before, and goes out now.
    fcntl(pipeRead_, F_SETFL, fcntl(pipeRead_, F_GETFL) | O_NONBLOCK);
    for (;;) {
        const ssize_t got = read(pipeRead_, buffer.data(), buffer.size());
        if (got <= 0) {
            break;
        }
        pass(std::string_view(buffer.data(), static_cast<std::size_t>(got)), false);
    }
    pass({}, true);
}

void StandardErrorSieve::pass(std::string_view text, bool whole)
{
    partial_.append(text);
    std::size_t begin = 0;
    for (std::size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n', begin)) {
        const std::string_view line(partial_.data() + begin, end + 1 - begin);
        if (!soundLibraryComplaint(line)) {
            writeAll(original_, line);
        }
        begin = end + 1;
    }
    partial_.erase(0, begin);
    if (whole && !partial_.empty()) {
        if (!soundLibraryComplaint(partial_)) {
            writeAll(original_, partial_);
        }
        partial_.clear();
    }
}

} // namespace pwisp
