// The script's names for keys, turned into the keystrokes the game reads.
#pragma once

#include "key_codes.h"

#include <optional>
#include <string_view>

namespace pwisp {

// The script's key names: a single character stands for itself; otherwise enter, esc, space,
// tab, backspace, up, down, left, right, home, end, pgup, pgdn, ins, del, f1..f10.
std::optional<KeyStroke> keyFromName(std::string_view name);

} // namespace pwisp
