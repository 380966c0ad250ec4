/*
 * Matches a key press against a small constant table by key and Alt state, keeping no state
 * between calls.
 */
#include "front_end_keys.h"

#include <array>

namespace pwisp {

namespace {

struct OwnKey {
    NeutralKey key;
    bool alt; // held with Alt, as Alt+Enter
    KeyAction action;
};

constexpr std::array<OwnKey, 3> kOwnKeys{{
    {NeutralKey::f12, false, KeyAction::toggleMute},
    {NeutralKey::f2, false, KeyAction::readBoard},
    {NeutralKey::enter, true, KeyAction::toggleFullscreen},
}};

} // namespace

std::optional<KeyAction> frontEndKeyAction(NeutralKey key, KeyModifiers modifiers, bool repeat)
{
    if (modifiers.ctrl || modifiers.meta) {
        return std::nullopt;
    }
    for (const OwnKey& own : kOwnKeys) {
        // Alt must agree both ways, so plain Enter and Alt+F12 each match no row and end in
        // nullopt, unlike a repeat's none.
        if (own.key == key && own.alt == modifiers.alt) {
            return repeat ? KeyAction::none : own.action;
        }
    }
    return std::nullopt;
}

} // namespace pwisp
