// The files the program writes (snaps, character grids, the sound, the trace, the account), with
// every write checked: a failure names the file and the system's reason, and ends the run with
// status 2. Used by the script runner, the headless front end and the command line.
#pragma once

#include "run_end.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace pwisp {

// The message reads "PATH: cannot write the WHAT (reason)".
class OutputFileError : public BadInputError {
public:
    using BadInputError::BadInputError;
};

// What a message says for a failure with errno value error, or with the reason in words.
std::string cannotWrite(const std::filesystem::path& path, std::string_view what, int error);
std::string cannotWrite(const std::filesystem::path& path, std::string_view what, std::string_view reason);

// A file written from its start as the run goes. Opened on a descriptor above 2 when the
// standard ones are open (see keepStandardStreamsOpen), so nothing meant for them lands in it.
class OutputFile {
public:
    // Creates or empties the file. what names its contents in messages ("sound", "trace").
    OutputFile(const std::filesystem::path& path, std::string what);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Appends all of bytes, or throws. A write is all or nothing: what part of it the system took
    // before failing is cut off again, so the file ends at the last whole write (a whole line of
    // the trace, a whole piece of the sound).
    void write(std::string_view bytes);
    // Overwrites bytes at offset (a header whose sizes are known later); the end stays put.
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Bytes the file holds, from whole writes.
    std::uint64_t size() const { return size_; }
    // Closes the file, checking the close too (a full disk can show up only there).
    void close();

private:
    [[noreturn]] void fail(int error) const;

    std::filesystem::path path_;
    std::string what_;
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};

// Writes bytes to path as one whole: under a temporary name in the same folder, renamed onto path
// once every byte is written, so the path holds either its last whole file or the new one.
void replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string_view what);

// Where the program was started with standard input, output or error closed, opens /dev/null
// on them, so that a file opened later cannot take their numbers and receive their text. (On
// Windows a closed standard stream has no number to take.)
void keepStandardStreamsOpen();

} // namespace pwisp
