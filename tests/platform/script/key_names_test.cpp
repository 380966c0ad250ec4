// The script's key names and the keystrokes they stand for.
#include "key_names.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace pwisp {
namespace {

// Looks up sixteen names with keyFromName and compares the results with the expected keystroke, or
// with nullopt for a name that stands for no key. Upper case is accepted for key names ("ESC",
// "F10"), and a lone character stands for itself.
TEST(KeyNames, NamesAndSingleCharacters)
{
    // Function keys count up from 59, so F10 is 59 + 9 = 68. "f0" and "f11" lie just outside that
    // run.
    const std::array<std::pair<const char*, std::optional<KeyStroke>>, 16> cases{{
        {"enter", KeyStroke::plain(13)},
        {"ESC", KeyStroke::plain(27)},
        {"space", KeyStroke::plain(' ')},
        {"tab", KeyStroke::plain(9)},
        {"backspace", KeyStroke::plain(8)},
        {"up", KeyStroke::extended(72)},
        {"down", KeyStroke::extended(80)},
        {"pgdn", KeyStroke::extended(81)},
        {"f1", KeyStroke::extended(59)},
        {"F10", KeyStroke::extended(68)},
        {"y", KeyStroke::plain('y')},
        {"?", KeyStroke::plain('?')},
        {"f11", std::nullopt},
        {"f0", std::nullopt},
        {"", std::nullopt},
        {"enterr", std::nullopt},
    }};
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(keyFromName(name), expected) << name;
    }
}

} // namespace
} // namespace pwisp
