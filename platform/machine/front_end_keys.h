// The keys a front end keeps for itself and never hands to the game, decided once for the window
// and the page: F12 mutes, F2 reads the board out (the game does nothing with it in a column),
// Alt+Enter toggles fullscreen. Each front end names its native key in the neutral terms below
// and asks frontEndKeyAction; only a key that is none of these goes on to its own translation.
#pragma once

#include <optional>

namespace pwisp {

// What a front end does with a key press.
enum class KeyAction { none, deliver, toggleFullscreen, toggleMute, readBoard };

// A key as the front ends' own keys tell keys apart, whatever the front end calls it: the main
// and the keypad's Enter are both enter.
enum class NeutralKey { other, enter, f2, f12 };

struct KeyModifiers {
    bool ctrl = false;
    bool alt = false;
    bool meta = false; // the Windows or Command key
};

// The front end's own action for a key press, or nothing when the key is not one of its own.
// An own key counts only with no Ctrl or Meta and with Alt exactly where the table asks for it
// (Shift is not looked at), so a browser's or a desktop's shortcut stays theirs. It acts once
// per press: a held key's repeats give KeyAction::none, and never reach the game either.
std::optional<KeyAction> frontEndKeyAction(NeutralKey key, KeyModifiers modifiers, bool repeat);

} // namespace pwisp
