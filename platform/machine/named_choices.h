// The choices a player names in words, on the command line or in the page's address: the
// display the machine imitates and the time of day its clock starts at.
#pragma once

#include "machine.h"

#include <optional>
#include <string_view>

namespace pwisp {

// vga takes all three profiles, ega 640x350 and 320x200, cga only 320x200, text none. Nothing
// for any other name.
std::optional<AcceptedProfiles> acceptedProfilesNamed(std::string_view name);

// "HH:MM:SS" or "HH:MM:SS.hh" as hundredths since midnight; nothing for any other text.
std::optional<int> parseTimeOfDay(std::string_view text);

} // namespace pwisp
