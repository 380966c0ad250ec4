// Output files on POSIX descriptors: write() until every byte is taken, errno into the message.
#include "output_file.h"

#include "shown_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace pwisp {

namespace {

// Writes all of bytes at the descriptor's position; returns 0 or the errno of the failure.
int writeAll(int descriptor, std::string_view bytes, std::uint64_t* taken)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return ENOSPC;
        }
        *taken += static_cast<std::uint64_t>(written);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int openForWriting(const std::filesystem::path& path)
{
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

} // namespace

std::string cannotWrite(const std::filesystem::path& path, std::string_view what, int error)
{
    return shownText(path.string()) + ": cannot write the " + std::string(what) + " (" + std::strerror(error) + ")";
}

OutputFile::OutputFile(const std::filesystem::path& path, std::string what)
    : path_(path), what_(std::move(what)), descriptor_(openForWriting(path))
{
    if (descriptor_ < 0) {
        fail(errno);
    }
}

OutputFile::~OutputFile()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

void OutputFile::fail(int error) const
{
    throw OutputFileError(cannotWrite(path_, what_, error));
}

void OutputFile::write(std::string_view bytes)
{
    if (descriptor_ < 0) {
        fail(EBADF);
    }
    std::uint64_t taken = 0;
    if (const int error = writeAll(descriptor_, bytes, &taken); error != 0) {
        if (taken > 0 && ::ftruncate(descriptor_, static_cast<off_t>(size_)) == 0) {
            ::lseek(descriptor_, static_cast<off_t>(size_), SEEK_SET);
        }
        fail(error);
    }
    size_ += taken;
}

void OutputFile::writeAt(std::uint64_t offset, std::string_view bytes)
{
    if (descriptor_ < 0) {
        fail(EBADF);
    }
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A pipe or a terminal has no place to go back to: what it took stays as it was.
            if (written < 0 && errno == ESPIPE) {
                return;
            }
            fail(written < 0 ? errno : ENOSPC);
        }
        offset += static_cast<std::uint64_t>(written);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OutputFile::close()
{
    if (descriptor_ < 0) {
        return;
    }
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0 && errno != EINTR) {
        fail(errno);
    }
}

void replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string_view what)
{
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // A device or a pipe (/dev/stdout) is written as it is: there is nothing to rename onto.
        OutputFile file(path, std::string(what));
        file.write(bytes);
        file.close();
        return;
    }
    // Through a link to a file, the file is replaced and the link kept.
    const std::filesystem::path target = std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored))
                                             ? std::filesystem::canonical(path, ignored)
                                             : path;
    // Hidden, and named after this process, so that two runs writing the same picture do not
    // share a temporary file.
    std::filesystem::path temporary = target;
    temporary.replace_filename("." + target.filename().string() + "." + std::to_string(::getpid()) + ".part");

    int error = 0;
    const int descriptor = openForWriting(temporary);
    if (descriptor < 0) {
        error = errno;
    } else {
        std::uint64_t taken = 0;
        error = writeAll(descriptor, bytes, &taken);
        if (::close(descriptor) != 0 && error == 0 && errno != EINTR) {
            error = errno;
        }
        if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            ::unlink(temporary.c_str());
        }
    }
    if (error != 0) {
        // The message names the file asked for, not the temporary one.
        throw OutputFileError(cannotWrite(path, what, error));
    }
}

void keepStandardStreamsOpen()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            // open takes the lowest free number: this one.
            const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != descriptor) {
                ::close(opened);
            }
        }
    }
}

} // namespace pwisp
