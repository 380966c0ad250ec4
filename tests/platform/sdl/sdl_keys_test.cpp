// SDL key events into PC keystrokes: the keys the game reads, the window's own keys, and text.
#include "sdl_keys.h"

#include <gtest/gtest.h>
#include <string>

namespace pwisp {
namespace {

// Checks the translation of SDL key presses and text input into PC keystrokes, table by table.
// Rows of the first table build an SDL_Keysym by hand, so no window or event queue takes part, and
// compare what translateKeyDown returns with a delivered keystroke, an action of the window or
// nothing. The second test feeds UTF-8 strings to translateText and joins the resulting characters
// again. The two belong together: a printable key that yields nothing in the first table reaches
// the game through the second path, so a change that makes both yield a character would type it
// twice.
SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    // The empty braces zero the whole struct, including the field that is not set below, so no row
    // depends on leftover memory.
    SDL_Keysym key{};
    key.scancode = scancode;
    key.sym = sym;
    key.mod = mod;
    return key;
}

// One row: key and repeat are the two arguments of translateKeyDown, and what names the row in a
// failure message.
struct KeyCase {
    const char* what;
    SDL_Keysym key;
    bool repeat;
    KeyDown expected;
};

KeyDown plain(std::uint8_t character)
{
    return {KeyAction::deliver, KeyStroke::plain(character)};
}
// Expected result for a key without a character, given by its PC scan code: F1 is 59 and the
// function keys count up from there, so F2 is 60 and F10 is 68.
KeyDown extended(std::uint8_t code)
{
    return {KeyAction::deliver, KeyStroke::extended(code)};
}
// A default KeyDown stands for a press that gives neither a keystroke nor an action, so these rows
// rely on the defaults of KeyDown keeping that meaning.
constexpr KeyDown kNothing{};

TEST(TranslateKeyDown, Table)
{
    // Several rows work as pairs that differ in one input. A held Down arrow still delivers 80,
    // while held Alt+Enter gives nothing, so the window does not flip back and forth. Ctrl+C
    // expects 3, the low five bits of 'c' (99), but Ctrl with Alt gives nothing for a letter, as
    // AltGr text arrives separately.
    const KeyCase cases[] = {
        {"enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), false, plain(13)},
        {"keypad enter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), false, plain(13)},
        {"escape", keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), false, plain(27)},
        {"backspace", keysym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), false, plain(8)},
        {"tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB), false, plain(9)},
        {"up", keysym(SDL_SCANCODE_UP, SDLK_UP), false, extended(72)},
        {"held down repeats", keysym(SDL_SCANCODE_DOWN, SDLK_DOWN), true, extended(80)},
        {"left", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT), false, extended(75)},
        {"right", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT), false, extended(77)},
        {"home", keysym(SDL_SCANCODE_HOME, SDLK_HOME), false, extended(71)},
        {"end", keysym(SDL_SCANCODE_END, SDLK_END), false, extended(79)},
        {"page up", keysym(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), false, extended(73)},
        {"page down", keysym(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), false, extended(81)},
        {"insert", keysym(SDL_SCANCODE_INSERT, SDLK_INSERT), false, extended(82)},
        {"delete", keysym(SDL_SCANCODE_DELETE, SDLK_DELETE), false, extended(83)},
        {"F1", keysym(SDL_SCANCODE_F1, SDLK_F1), false, extended(59)},
        {"F10", keysym(SDL_SCANCODE_F10, SDLK_F10), false, extended(68)},
        {"F11 is not a PC key", keysym(SDL_SCANCODE_F11, SDLK_F11), false, kNothing},
        // Printable keys come as text, never from the key press as well.
        {"letter", keysym(SDL_SCANCODE_Q, SDLK_q), false, kNothing},
        {"shifted slash", keysym(SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_LSHIFT), false, kNothing},
        {"space", keysym(SDL_SCANCODE_SPACE, SDLK_SPACE), false, kNothing},
        {"ctrl+c", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), false, plain(3)},
        {"ctrl+alt is AltGr", keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT), false, kNothing},
        // The window's own keys, once per press, never to the game.
        {"alt+enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), false, {KeyAction::toggleFullscreen, {}}},
        {"alt+keypad enter",
         keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT),
         false,
         {KeyAction::toggleFullscreen, {}}},
        {"alt+enter held", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), true, kNothing},
        {"F12", keysym(SDL_SCANCODE_F12, SDLK_F12), false, {KeyAction::toggleMute, {}}},
        {"F12 held", keysym(SDL_SCANCODE_F12, SDLK_F12), true, kNothing},
        {"F2", keysym(SDL_SCANCODE_F2, SDLK_F2), false, {KeyAction::readBoard, {}}},
        {"F2 held", keysym(SDL_SCANCODE_F2, SDLK_F2), true, kNothing},
        {"shift+F12 still mutes", keysym(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT), false, {KeyAction::toggleMute, {}}},
        // With a shortcut's modifier they are no own keys but keys as any other: AltGr+Enter
        // (Ctrl+Alt) is Enter.
        {"ctrl+F12", keysym(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL), false, kNothing},
        {"super+F2 is the PC's F2", keysym(SDL_SCANCODE_F2, SDLK_F2, KMOD_LGUI), false, extended(60)},
        {"ctrl+alt+enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL | KMOD_RALT), false, plain(13)},
        // The keypad: digits as text with NumLock on, the PC's cursor keys with it off.
        {"keypad 8, numlock on", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), false, kNothing},
        {"keypad 8", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8), false, extended(72)},
        {"keypad 2", keysym(SDL_SCANCODE_KP_2, SDLK_KP_2), false, extended(80)},
        {"keypad 4", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4), false, extended(75)},
        {"keypad 6", keysym(SDL_SCANCODE_KP_6, SDLK_KP_6), false, extended(77)},
        {"keypad 7", keysym(SDL_SCANCODE_KP_7, SDLK_KP_7), false, extended(71)},
        {"keypad 1", keysym(SDL_SCANCODE_KP_1, SDLK_KP_1), false, extended(79)},
        {"keypad 9", keysym(SDL_SCANCODE_KP_9, SDLK_KP_9), false, extended(73)},
        {"keypad 3", keysym(SDL_SCANCODE_KP_3, SDLK_KP_3), false, extended(81)},
        {"keypad 0", keysym(SDL_SCANCODE_KP_0, SDLK_KP_0), false, extended(82)},
        {"keypad point", keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), false, extended(83)},
        {"keypad 5", keysym(SDL_SCANCODE_KP_5, SDLK_KP_5), false, kNothing},
        // Some systems report a NumLock-off keypad key as the cursor key itself.
        {"keypad as arrow", keysym(SDL_SCANCODE_KP_8, SDLK_UP), false, extended(72)},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(translateKeyDown(c.key, c.repeat), c.expected) << c.what;
    }
}

TEST(TranslateText, KeepsPrintableAsciiOnly)
{
    struct TextCase {
        const char* text;
        std::string expected;
    };
    // The hex escape before the y ends there only because y is no hex digit; a letter from a to f
    // in its place would become part of the escape.
    const TextCase cases[] = {
        {"?", "?"},
        {"Q", "Q"},
        {" ", " "},
        {"ab", "ab"},
        {"\xC3\xA9", ""},         // e acute: both bytes dropped
        {"x\xE2\x82\xACy", "xy"}, // a euro sign between two letters
        {"\x7F", ""},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        std::string got;
        for (const KeyStroke key : translateText(c.text)) {
            // Character 0 marks an extended key, which would also put a NUL into the joined
            // string.
            EXPECT_NE(key.character, 0) << "text gives no extended keys";
            got.push_back(static_cast<char>(key.character));
        }
        // For the euro row five bytes go in and two come out, "xy". The quotes keep a blank or
        // empty input visible in the message.
        EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    }
    // Null is checked outside the table because the loop's failure message streams the text, which
    // must not be a null pointer.
    EXPECT_TRUE(translateText(nullptr).empty());
}

} // namespace
} // namespace pwisp
