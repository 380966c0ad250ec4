// Keyboard translation from the browser's key events to PC keystrokes, for the web front end and
// its touch keys, after picking out the page's own keys (front_end_keys.h). Plain C++ on the
// event's own fields, so it is tested without a browser.
#pragma once

#include "front_end_keys.h"
#include "key_codes.h"

#include <string_view>

namespace pwisp {

// The fields of a KeyboardEvent that matter here: key is what the key means with the layout
// and the modifiers applied ("a", "?", "ArrowUp", "F1"); the keypad says "8" with NumLock on and
// "ArrowUp" with it off, as the PC did.
struct WebKeyEvent {
    std::string_view key;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool repeat = false;
};

struct WebKeyDown {
    KeyAction action = KeyAction::none;
    KeyStroke key;
    // The page takes the key from the browser (preventDefault): the game's keys and F1, never
    // the browser's own shortcuts.
    bool claimed = false;
};

WebKeyDown translateWebKey(const WebKeyEvent& event);

} // namespace pwisp
