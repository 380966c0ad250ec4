// The display names and the time of day, as the command line and the page take them.
#include "named_choices.h"

#include <array>

namespace pwisp {

// Turns a player's words into settings by exact, case-sensitive match or fixed character
// positions, with an empty optional as refusal. The two message functions rerun the same parsers,
// so a message is empty exactly when its parser accepts the text.
std::optional<AcceptedProfiles> acceptedProfilesNamed(std::string_view name)
{
    if (name == "vga") {
        // The flags follow the member order profile12, profile9, profile1.
        return AcceptedProfiles{true, true, true};
    }
    if (name == "ega") {
        return AcceptedProfiles{false, true, true};
    }
    if (name == "cga") {
        return AcceptedProfiles{false, false, true};
    }
    if (name == "text") {
        // Accepting no profile is still a valid choice, distinct from the empty optional below.
        return AcceptedProfiles{false, false, false};
    }
    return std::nullopt;
}

std::optional<int> parseTimeOfDay(std::string_view text)
{
    // Positions of the digit pairs and the limit of each field.
    struct Field {
        std::size_t at;
        int limit;
    };
    constexpr std::array<Field, 4> kFields{{{0, 24}, {3, 60}, {6, 60}, {9, 100}}};
    const bool withHundredths = text.size() == 11;
    // The length is tested first, so the separator lookups stay inside the text.
    if (!(text.size() == 8 || withHundredths) || text[2] != ':' || text[5] != ':' ||
        (withHundredths && text[8] != '.')) {
        return std::nullopt;
    }
    int total = 0;
    for (const Field& field : kFields) {
        int value = 0;
        // Without hundredths the last field starts past the end and counts as 0, yet still scales
        // the total.
        if (field.at < text.size()) {
            const char high = text[field.at];
            const char low = text[field.at + 1];
            if (high < '0' || high > '9' || low < '0' || low > '9') {
                return std::nullopt;
            }
            value = (high - '0') * 10 + (low - '0');
            if (value >= field.limit) {
                return std::nullopt;
            }
        }
        // Mixed-radix sum: 01:02:03.04 gives 1, 62, 3723, then 372304.
        total = total * field.limit + value;
    }
    return total;
}

std::string displayNameProblem(std::string_view name)
{
    if (acceptedProfilesNamed(name)) {
        return {};
    }
    return "bad display '" + std::string(name) + "', expected " + std::string(kDisplayNames);
}

std::string timeOfDayProblem(std::string_view text)
{
    // Tests presence, not value: midnight parses to 0 and is accepted.
    if (parseTimeOfDay(text)) {
        return {};
    }
    return "bad time of day '" + std::string(text) + "', expected " + std::string(kTimeOfDayForm);
}

} // namespace pwisp
