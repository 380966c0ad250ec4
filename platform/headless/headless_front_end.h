// The headless front end: no window, no audio device, a virtual clock and a script.
#pragma once

#include "front_end_options.h"
#include "headless_services.h"

#include <memory>

namespace pwisp {

std::unique_ptr<HeadlessServices> makeHeadlessServices(const FrontEndOptions& options);

} // namespace pwisp
