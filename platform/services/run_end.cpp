// The one mapping from the way a run ended to its status and message (run_end.h).
#include "run_end.h"

#include "run_time_error.h"

#include <exception>

namespace pwisp {

RunEnd runToEnd(const std::function<void()>& body)
{
    try {
        body();
        return {};
    } catch (const ProgramExit& exit) {
        return {exit.status(), {}};
    } catch (const RunTimeError& error) {
        return {kStatusRunTimeFailure, error.what()};
    } catch (const BadInputError& error) {
        return {kStatusBadInput, std::string("pwisp: ") + error.what()};
    } catch (const std::exception& error) {
        return {kStatusRunTimeFailure, std::string("pwisp: ") + error.what()};
    } catch (...) {
        // Caught rather than let out, so the front end is still taken down in order.
        return {kStatusRunTimeFailure, "pwisp: unexpected failure"};
    }
}

} // namespace pwisp
