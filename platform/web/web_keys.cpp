// Keyboard translation from browser key names to PC keystrokes.
#include "web_keys.h"

#include <array>
#include <optional>

namespace pwisp {

namespace {

struct NamedKey {
    std::string_view name;
    KeyStroke stroke;
};

// Keypad keys arrive under the same names (with NumLock off, keypad 8 is "ArrowUp"); keypad 5
// without NumLock is "Clear", which gives nothing, as on the PC.
constexpr std::array<NamedKey, 24> kNamedKeys{{
    {"Enter", KeyStroke::plain(chars::enter)},
    {"Escape", KeyStroke::plain(chars::escape)},
    {"Backspace", KeyStroke::plain(chars::backspace)},
    {"Tab", KeyStroke::plain(chars::tab)},
    {"ArrowUp", KeyStroke::extended(scan::up)},
    {"ArrowDown", KeyStroke::extended(scan::down)},
    {"ArrowLeft", KeyStroke::extended(scan::left)},
    {"ArrowRight", KeyStroke::extended(scan::right)},
    {"Home", KeyStroke::extended(scan::home)},
    {"End", KeyStroke::extended(scan::end)},
    {"PageUp", KeyStroke::extended(scan::pageUp)},
    {"PageDown", KeyStroke::extended(scan::pageDown)},
    {"Insert", KeyStroke::extended(scan::insert)},
    {"Delete", KeyStroke::extended(scan::del)},
    {"F1", KeyStroke::extended(scan::f1)},
    {"F2", KeyStroke::extended(scan::f1 + 1)},
    {"F3", KeyStroke::extended(scan::f1 + 2)},
    {"F4", KeyStroke::extended(scan::f1 + 3)},
    {"F5", KeyStroke::extended(scan::f1 + 4)},
    {"F6", KeyStroke::extended(scan::f1 + 5)},
    {"F7", KeyStroke::extended(scan::f1 + 6)},
    {"F8", KeyStroke::extended(scan::f1 + 7)},
    {"F9", KeyStroke::extended(scan::f1 + 8)},
    {"F10", KeyStroke::extended(scan::f1 + 9)},
}};

// F5 reloads the page and is the PC's F5 too; the page leaves it to the browser, so a player
// can always reload. F1 must be taken, or it opens the browser's help over the game.
bool leftToBrowser(std::string_view name)
{
    return name == "F5";
}

std::optional<KeyStroke> namedKey(std::string_view name)
{
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == name) {
            return named.stroke;
        }
    }
    return std::nullopt;
}

WebKeyDown deliver(KeyStroke key)
{
    return WebKeyDown{KeyAction::deliver, key, true};
}

NeutralKey neutralKey(std::string_view name)
{
    if (name == "Enter") {
        return NeutralKey::enter;
    }
    if (name == "F2") {
        return NeutralKey::f2;
    }
    return name == "F12" ? NeutralKey::f12 : NeutralKey::other;
}

} // namespace

WebKeyDown translateWebKey(const WebKeyEvent& event)
{
    const KeyModifiers modifiers{event.ctrl, event.alt, event.meta};
    if (const auto own = frontEndKeyAction(neutralKey(event.key), modifiers, event.repeat)) {
        return WebKeyDown{*own, {}, true};
    }

    // Ctrl, Alt and Meta combinations are the browser's (new tab, address bar, ...). Ctrl with
    // Alt is AltGr on many layouts and types a printable character, which counts as typed.
    const bool altGraph = event.ctrl && event.alt && !event.meta;
    if ((event.ctrl || event.alt || event.meta) && !altGraph) {
        return {};
    }
    if (const auto key = namedKey(event.key)) {
        if (altGraph || leftToBrowser(event.key)) {
            return {};
        }
        return deliver(*key);
    }
    // A printable character of the PC's lower half; anything longer is a name the game has no
    // key for, and a character above 0x7E (UTF-8) is one it cannot read.
    if (event.key.size() == 1) {
        const auto byte = static_cast<unsigned char>(event.key[0]);
        if (byte >= 0x20 && byte < 0x7F) {
            return deliver(KeyStroke::plain(byte));
        }
    }
    return {};
}

} // namespace pwisp
