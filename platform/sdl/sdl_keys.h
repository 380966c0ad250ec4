// Turns SDL keyboard events into the PC keystrokes the game reads, after picking out the
// window's own keys (front_end_keys.h) so they never reach the game.
#pragma once

#include "front_end_keys.h"
#include "key_codes.h"

#include <SDL_events.h>
#include <vector>

namespace pwisp {

struct KeyDown {
    KeyAction action = KeyAction::none;
    KeyStroke key{};
    friend constexpr bool operator==(const KeyDown&, const KeyDown&) = default;
};

// A key press. Printable keys give KeyAction::none here: their characters come from the text
// event, which knows the layout, so a key is never delivered twice.
KeyDown translateKeyDown(const SDL_Keysym& keysym, bool repeat);

// The characters of a text event that the game can read: printable ASCII only; any other
// character (all of its UTF-8 bytes) is dropped.
std::vector<KeyStroke> translateText(const char* utf8);

} // namespace pwisp
