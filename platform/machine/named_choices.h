// The choices a player names in words, on the command line or in the page's address: the
// display the machine imitates and the time of day its clock starts at. Each comes with the one
// message both show for a value it refuses.
#pragma once

#include "machine.h"

#include <optional>
#include <string>
#include <string_view>

namespace pwisp {

// vga takes all three profiles, ega 640x350 and 320x200, cga only 320x200, text none. Nothing
// for any other name.
std::optional<AcceptedProfiles> acceptedProfilesNamed(std::string_view name);

// "HH:MM:SS" or "HH:MM:SS.hh" as hundredths since midnight; nothing for any other text.
std::optional<int> parseTimeOfDay(std::string_view text);

// Why name is no display name ("bad display 'VGA', expected vga|ega|cga|text"); empty when it
// is one.
std::string displayNameProblem(std::string_view name);

// Why text is no time of day ("bad time of day '25:00:00', expected HH:MM:SS.hh"); empty when
// it is one.
std::string timeOfDayProblem(std::string_view text);

// What each of them accepts, as the command line's help and the page's messages write it.
inline constexpr std::string_view kDisplayNames = "vga|ega|cga|text";
inline constexpr std::string_view kTimeOfDayForm = "HH:MM:SS.hh";

} // namespace pwisp
