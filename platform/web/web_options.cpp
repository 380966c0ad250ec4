// The page's address parameters.
#include "web_options.h"

#include <optional>
#include <set>

namespace pwisp {

namespace {

// Gives -1 for a character that is no hex digit, so decodeQueryText can test both digits of an
// escape before it uses either.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The parameter as the address wrote it (decoded), then why it is refused.
void refuse(WebOptions& options, std::string_view name, std::string_view value, std::string_view why)
{
    options.problems.push_back(shownQueryText(std::string(name) + "=" + std::string(value) + ": " + std::string(why)));
}

// An empty value counts as on, so a bare "mute" and "mute=" both switch it on. The match is exact:
// "ON" gives nullopt, which the caller turns into a refusal.
std::optional<bool> switchValue(std::string_view value)
{
    if (value.empty() || value == "1" || value == "on") {
        return true;
    }
    if (value == "0" || value == "off") {
        return false;
    }
    return std::nullopt;
}

} // namespace

// Control bytes become \x and two hex digits, so a line end in a value (\x0a) cannot split a
// problem's single line. The backslash is escaped too (\x5c), which keeps a typed "\x0a" distinct
// from a real one. Bytes from 0x80 up pass unchanged, leaving UTF-8 whole.
std::string shownQueryText(std::string_view text)
{
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        // Where char is signed, a byte above 0x7F would be negative and pass the < 0x20 test.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

// A '%' without two hex digits after it stays as written: "100%" comes back unchanged, while
// "a%3Fb+c" gives "a?b c".
std::string decodeQueryText(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%3F": 3 * 16 + 15 = 63, the '?'.
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

WebOptions parseWebOptions(std::string_view query)
{
    WebOptions options;
    if (!query.empty() && query.front() == '?') {
        query.remove_prefix(1);
    }
    // As on the command line, an option with a value is taken once (a second one is refused,
    // not quietly preferred) while the switch may be repeated.
    std::set<std::string, std::less<>> seen;
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        // Split first, decoded afterwards, so an escaped separator stays part of the value:
        // "tail=a%26b" gives the tail "a&b".
        const std::string name = decodeQueryText(pair.substr(0, equals));
        const std::string value =
            equals == std::string_view::npos ? std::string{} : decodeQueryText(pair.substr(equals + 1));
        // Noted before the value is checked, so a second "clock" is refused even when the first
        // was.
        const bool repeated = !seen.insert(name).second;
        const std::size_t problemsBefore = options.problems.size();
        if (name == "mute") {
            if (const auto on = switchValue(value)) {
                // The last accepted mute wins: "mute=1&mute=0" ends with it off.
                options.mute = *on;
            } else {
                refuse(options, name, value, "bad mute '" + value + "', expected 1|on|0|off");
            }
        } else if (name != "display" && name != "tail" && name != "clock") {
            refuse(options, name, value, "unknown parameter '" + name + "', expected display, tail, clock or mute");
        } else if (repeated) {
            refuse(options, name, value, name + " given twice, expected it once");
        } else if (name == "display") {
            if (const std::string problem = displayNameProblem(value); !problem.empty()) {
                refuse(options, name, value, problem);
            } else {
                options.accepted = *acceptedProfilesNamed(value);
            }
        } else if (name == "tail") {
            options.commandTail = value;
        } else if (const std::string problem = timeOfDayProblem(value); !problem.empty()) {
            refuse(options, name, value, problem);
        } else {
            options.startClock_centiseconds = parseTimeOfDay(value);
        }
        // No new problem means this pair was taken. It is kept undecoded, so kept can serve as a
        // query again: "mute=1&foo=2&tail=a%26b" leaves "mute=1&tail=a%26b".
        if (options.problems.size() == problemsBefore) {
            options.kept += (options.kept.empty() ? "" : "&") + std::string(pair);
        }
    }
    return options;
}

} // namespace pwisp
