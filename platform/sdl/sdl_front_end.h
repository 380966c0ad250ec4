// The window front end, built from the command line's options.
#pragma once

#include "front_end_options.h"
#include "machine_services.h"

#include <memory>
#include <stdexcept>

namespace pwisp {

// No display could be opened; main reports it (suggesting --headless) with status 1.
class DisplayUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::unique_ptr<MachineServices> makeSdlServices(const FrontEndOptions& options);

} // namespace pwisp
