// A machine on which no time passes and keys come only from the test: enough for drawing tests
// and for driving single game steps.
#pragma once

#include "machine_services.h"
#include "run_time_error.h"

namespace pwisp::testing {

class StillServices final : public MachineServices {
public:
    explicit StillServices(AcceptedProfiles accepted = {}, std::string tail = "")
        : MachineServices(accepted, std::move(tail))
    {
    }

    double peekSecondsSinceMidnight() const override { return 0.0; }
    std::string pollKey() override { return keyboard().pollKey(); }
    std::string waitKey() override
    {
        if (keyboard().empty()) {
            throw ProgramExit(0);
        }
        return keyboard().readCharacter();
    }
    float secondsSinceMidnight() override { return 0.0F; }

protected:
    void waitForPlayer() override { player().tick(); }
};

} // namespace pwisp::testing
