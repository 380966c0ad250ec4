// Keyboard translation from SDL events to PC keystrokes.
#include "sdl_keys.h"

#include <optional>

namespace pwisp {

namespace {

// The keypad with NumLock off is the PC's second set of cursor keys; keypad 5 gives nothing.
std::optional<std::uint8_t> keypadCursorScanCode(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_KP_8:
        return scan::up;
    case SDL_SCANCODE_KP_2:
        return scan::down;
    case SDL_SCANCODE_KP_4:
        return scan::left;
    case SDL_SCANCODE_KP_6:
        return scan::right;
    case SDL_SCANCODE_KP_7:
        return scan::home;
    case SDL_SCANCODE_KP_1:
        return scan::end;
    case SDL_SCANCODE_KP_9:
        return scan::pageUp;
    case SDL_SCANCODE_KP_3:
        return scan::pageDown;
    case SDL_SCANCODE_KP_0:
        return scan::insert;
    case SDL_SCANCODE_KP_PERIOD:
        return scan::del;
    default:
        return std::nullopt;
    }
}

bool isKeypadDigitOrPoint(SDL_Scancode scancode)
{
    return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) || scancode == SDL_SCANCODE_KP_PERIOD;
}

std::optional<std::uint8_t> extendedScanCode(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_UP:
        return scan::up;
    case SDLK_DOWN:
        return scan::down;
    case SDLK_LEFT:
        return scan::left;
    case SDLK_RIGHT:
        return scan::right;
    case SDLK_HOME:
        return scan::home;
    case SDLK_END:
        return scan::end;
    case SDLK_PAGEUP:
        return scan::pageUp;
    case SDLK_PAGEDOWN:
        return scan::pageDown;
    case SDLK_INSERT:
        return scan::insert;
    case SDLK_DELETE:
        return scan::del;
    default:
        break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        return static_cast<std::uint8_t>(scan::f1 + (sym - SDLK_F1));
    }
    return std::nullopt;
}

std::optional<std::uint8_t> controlCharacter(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return chars::enter;
    case SDLK_ESCAPE:
        return chars::escape;
    case SDLK_BACKSPACE:
        return chars::backspace;
    case SDLK_TAB:
        return chars::tab;
    default:
        return std::nullopt;
    }
}

KeyDown deliver(KeyStroke key)
{
    return KeyDown{KeyAction::deliver, key};
}

NeutralKey neutralKey(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return NeutralKey::enter;
    case SDLK_F2:
        return NeutralKey::f2;
    case SDLK_F12:
        return NeutralKey::f12;
    default:
        return NeutralKey::other;
    }
}

} // namespace

KeyDown translateKeyDown(const SDL_Keysym& keysym, bool repeat)
{
    const bool alt = (keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
    const KeyModifiers modifiers{ctrl, alt, (keysym.mod & KMOD_GUI) != 0};
    if (const auto own = frontEndKeyAction(neutralKey(keysym.sym), modifiers, repeat)) {
        return KeyDown{*own, {}};
    }

    if (isKeypadDigitOrPoint(keysym.scancode)) {
        // With NumLock on the digit arrives as text; otherwise the key is a cursor key.
        if ((keysym.mod & KMOD_NUM) != 0) {
            return {};
        }
        if (const auto code = keypadCursorScanCode(keysym.scancode)) {
            return deliver(KeyStroke::extended(*code));
        }
        return {};
    }
    if (const auto character = controlCharacter(keysym.sym)) {
        return deliver(KeyStroke::plain(*character));
    }
    if (const auto code = extendedScanCode(keysym.sym)) {
        return deliver(KeyStroke::extended(*code));
    }
    // Ctrl+letter is the control character, as on the PC. SDL sends no text for it. Ctrl with
    // Alt is left alone: on some systems that is AltGr, which types a printable character.
    if (ctrl && !alt && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
        return deliver(KeyStroke::plain(static_cast<std::uint8_t>(keysym.sym - SDLK_a + 1)));
    }
    return {};
}

std::vector<KeyStroke> translateText(const char* utf8)
{
    std::vector<KeyStroke> keys;
    if (utf8 == nullptr) {
        return keys;
    }
    for (const char* at = utf8; *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        // Bytes of 0x80 and above belong to a multi-byte character, which the game cannot read.
        if (byte >= 0x20 && byte < 0x7F) {
            keys.push_back(KeyStroke::plain(byte));
        }
    }
    return keys;
}

} // namespace pwisp
