// Output files on unbuffered C streams, so that every write reaches the system at once and its
// failure comes back with errno; the few calls stdio lacks differ between POSIX and Windows.
#include "output_file.h"

#include "shown_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pwisp {

namespace {

std::FILE* openForWriting(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
#ifndef _WIN32
    // Not handed on to a program the process starts (the speech service).
    ::fcntl(::fileno(file), F_SETFD, FD_CLOEXEC);
#endif
    return file;
}

// Writes all of bytes; returns 0 or the errno of the failure, with *taken the bytes written.
int writeAll(std::FILE* file, std::string_view bytes, std::uint64_t* taken)
{
    errno = 0;
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    *taken = written;
    if (written == bytes.size()) {
        return 0;
    }
    std::clearerr(file);
    return errno != 0 ? errno : EIO;
}

// Cuts the file back to size bytes, to the end of its last whole write.
void cutTo(std::FILE* file, std::uint64_t size)
{
#ifdef _WIN32
    const bool cut = ::_chsize_s(::_fileno(file), static_cast<long long>(size)) == 0;
#else
    const bool cut = ::ftruncate(::fileno(file), static_cast<off_t>(size)) == 0;
#endif
    if (cut) {
        std::fseek(file, 0, SEEK_END);
    }
}

int processNumber()
{
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

} // namespace

std::string cannotWrite(const std::filesystem::path& path, std::string_view what, std::string_view reason)
{
    return shownText(path.string()) + ": cannot write the " + std::string(what) + " (" + std::string(reason) + ")";
}

std::string cannotWrite(const std::filesystem::path& path, std::string_view what, int error)
{
    return cannotWrite(path, what, std::strerror(error));
}

OutputFile::OutputFile(const std::filesystem::path& path, std::string what)
    : path_(path), what_(std::move(what)), file_(openForWriting(path))
{
    if (file_ == nullptr) {
        fail(errno);
    }
}

OutputFile::~OutputFile()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void OutputFile::fail(int error) const
{
    throw OutputFileError(cannotWrite(path_, what_, error));
}

void OutputFile::write(std::string_view bytes)
{
    if (file_ == nullptr) {
        fail(EBADF);
    }
    std::uint64_t taken = 0;
    if (const int error = writeAll(file_, bytes, &taken); error != 0) {
        if (taken > 0) {
            cutTo(file_, size_);
        }
        fail(error);
    }
    size_ += taken;
}

void OutputFile::writeAt(std::uint64_t offset, std::string_view bytes)
{
    if (file_ == nullptr) {
        fail(EBADF);
    }
    // A pipe or a terminal has no place to go back to: what it took stays as it was.
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
        std::clearerr(file_);
        return;
    }
    std::uint64_t taken = 0;
    const int error = writeAll(file_, bytes, &taken);
    std::fseek(file_, 0, SEEK_END);
    if (error != 0) {
        fail(error);
    }
}

void OutputFile::close()
{
    if (file_ == nullptr) {
        return;
    }
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) {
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
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored))) {
        // A link that leads nowhere is itself replaced.
        std::error_code broken;
        const std::filesystem::path resolved = std::filesystem::canonical(path, broken);
        if (!broken) {
            target = resolved;
        }
    }
    // Hidden, and named after this process, so that two runs writing the same picture do not
    // share a temporary file.
    std::filesystem::path temporary = target;
    temporary.replace_filename("." + target.filename().string() + "." + std::to_string(processNumber()) + ".part");

    std::string reason;
    if (std::FILE* file = openForWriting(temporary); file == nullptr) {
        reason = std::strerror(errno);
    } else {
        std::uint64_t taken = 0;
        const int writeError = writeAll(file, bytes, &taken);
        const int closeError = std::fclose(file) != 0 ? errno : 0;
        if (writeError != 0 || closeError != 0) {
            reason = std::strerror(writeError != 0 ? writeError : closeError);
        } else {
            // Onto the old file in one step (rename(2); on Windows a move that replaces).
            std::error_code renamed;
            std::filesystem::rename(temporary, target, renamed);
            if (renamed) {
                reason = renamed.message();
            }
        }
        if (!reason.empty()) {
            std::filesystem::remove(temporary, ignored);
        }
    }
    if (!reason.empty()) {
        // The message names the file asked for, not the temporary one.
        throw OutputFileError(cannotWrite(path, what, reason));
    }
}

void keepStandardStreamsOpen()
{
#ifndef _WIN32
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            // open takes the lowest free number: this one.
            const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != descriptor) {
                ::close(opened);
            }
        }
    }
#endif
}

} // namespace pwisp
