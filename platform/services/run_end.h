// How a run of the program ended, in the one form both programs report it: the exit status and
// the line the command line prints on its error stream (the page shows the same line). Used by
// app/ for the command line and by the web front end for the page.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace pwisp {

inline constexpr int kStatusNormal = 0;
inline constexpr int kStatusRunTimeFailure = 1;
inline constexpr int kStatusBadInput = 2;

// An input of the program's own (a file it was told to write, a script) that it cannot use: the
// run ends with kStatusBadInput, as for a bad command line.
class BadInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RunEnd {
    int status = kStatusNormal;
    // Empty for a normal end and for ProgramExit.
    std::string message;
};

// Runs body and says how it ended: normally, by ProgramExit (its status), by a numbered
// run-time failure (status 1 and its message, "Illegal function call"), by a BadInputError
// (status 2), or by any other exception (status 1). Nothing escapes.
RunEnd runToEnd(const std::function<void()>& body);

} // namespace pwisp
