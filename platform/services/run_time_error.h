// The two ways a service call can leave the game's code: a numbered run-time failure, which the
// mode trap or main catches, and a request to end the program, which only main catches.
#pragma once

#include <stdexcept>
#include <string>

namespace pwisp {

inline constexpr int kIllegalFunctionCall = 5;

std::string runTimeErrorMessage(int code);

class RunTimeError : public std::runtime_error {
public:
    explicit RunTimeError(int code) : std::runtime_error(runTimeErrorMessage(code)), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_ = 0;
};

// Thrown from inside a service when the program must stop at once (window closed, quit in a
// script, SIGINT/SIGTERM). Not an error: status says how the process ends.
class ProgramExit {
public:
    explicit ProgramExit(int status) : status_(status) {}
    int status() const noexcept { return status_; }

private:
    int status_ = 0;
};

} // namespace pwisp
