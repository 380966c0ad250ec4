// Keys as the game reads them: an ordinary key is one character, an extended key a zero
// character followed by its PC scan code.
#pragma once

#include <cstdint>

namespace pwisp {

struct KeyStroke {
    std::uint8_t character = 0; // 0 for an extended key
    std::uint8_t scanCode = 0;  // used only when character is 0
    friend constexpr bool operator==(const KeyStroke&, const KeyStroke&) = default;

    static constexpr KeyStroke plain(std::uint8_t character) { return KeyStroke{character, 0}; }
    static constexpr KeyStroke extended(std::uint8_t scanCode) { return KeyStroke{0, scanCode}; }
};

namespace scan {
inline constexpr std::uint8_t f1 = 59; // F1..F10 are 59..68
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t pageUp = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t pageDown = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
} // namespace scan

namespace chars {
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t escape = 27;
} // namespace chars

} // namespace pwisp
