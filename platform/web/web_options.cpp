// The page's address parameters.
#include "web_options.h"


namespace pwisp {

namespace {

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

void refuse(WebOptions& options, std::string_view name, std::string_view value)
{
    if (!options.refused.empty()) {
        options.refused += ' ';
    }
    options.refused.append(name);
    options.refused += '=';
    options.refused.append(value);
}

} // namespace

std::string decodeQueryText(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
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
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        const std::string name = decodeQueryText(pair.substr(0, equals));
        const std::string value =
            equals == std::string_view::npos ? std::string{} : decodeQueryText(pair.substr(equals + 1));
        if (name == "display") {
            if (const auto accepted = acceptedProfilesNamed(value)) {
                options.accepted = *accepted;
            } else {
                refuse(options, name, value);
            }
        } else if (name == "tail") {
            options.commandTail = value;
        } else if (name == "clock") {
            if (const auto start = parseTimeOfDay(value)) {
                options.startClock_centiseconds = start;
            } else {
                refuse(options, name, value);
            }
        } else if (name == "mute") {
            options.mute = value.empty() || value == "1" || value == "on";
        } else {
            refuse(options, name, value);
        }
    }
    return options;
}

} // namespace pwisp
