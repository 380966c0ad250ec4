// The key names of the scripts and what they stand for.
#include "key_names.h"

#include <array>
#include <cctype>
#include <string>

namespace pwisp {

namespace {

// One row of the table below. The name has to be in lower case, because keyFromName lowers the
// script's word before comparing.
struct NamedKey {
    std::string_view name;
    KeyStroke key;
};

constexpr std::array<NamedKey, 15> kNamedKeys{{
    {"enter", KeyStroke::plain(chars::enter)},
    {"esc", KeyStroke::plain(chars::escape)},
    {"space", KeyStroke::plain(' ')},
    {"tab", KeyStroke::plain(chars::tab)},
    {"backspace", KeyStroke::plain(chars::backspace)},
    {"up", KeyStroke::extended(scan::up)},
    {"down", KeyStroke::extended(scan::down)},
    {"left", KeyStroke::extended(scan::left)},
    {"right", KeyStroke::extended(scan::right)},
    {"home", KeyStroke::extended(scan::home)},
    {"end", KeyStroke::extended(scan::end)},
    {"pgup", KeyStroke::extended(scan::pageUp)},
    {"pgdn", KeyStroke::extended(scan::pageDown)},
    {"ins", KeyStroke::extended(scan::insert)},
    {"del", KeyStroke::extended(scan::del)},
}};

} // namespace

std::optional<KeyStroke> keyFromName(std::string_view name)
{
    // Single characters are settled before any lowering, so "A" and "a" stay different keys and
    // "f" is the letter, not the start of a function key.
    if (name.size() == 1) {
        const auto character = static_cast<std::uint8_t>(name[0]);
        if (character == 0 || character >= 0x80) {
            return std::nullopt; // no key types a zero, and a lone UTF-8 byte is no character
        }
        return KeyStroke::plain(character);
    }
    std::string lower(name);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const NamedKey& named : kNamedKeys) {
        if (lower == named.name) {
            return named.key;
        }
    }
    // At most two digits can follow the f, so the number below cannot overflow an int.
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
        const std::string number = lower.substr(1);
        // Checking for digits first keeps stoi from throwing on a word such as "fx". A leading
        // zero is refused, so "f01" is not another spelling of f1.
        if (number.find_first_not_of("0123456789") == std::string::npos && number[0] != '0') {
            const int n = std::stoi(number);
            if (n >= 1 && n <= 10) {
                // Counts on the codes of f1 to f10 being consecutive: "f10" gives scan::f1 + 9.
                return KeyStroke::extended(static_cast<std::uint8_t>(scan::f1 + n - 1));
            }
        }
    }
    return std::nullopt;
}

} // namespace pwisp
