// Browser key events into PC keystrokes: the keys the game reads, the page's own keys, and the
// browser's shortcuts, which the page must leave alone.
#include "web_keys.h"

#include <gtest/gtest.h>

namespace pwisp {
namespace {

// Feeds single browser key events to translateWebKey and compares the whole answer: the action,
// the keystroke and whether the page claims the event. Small helpers build the events and the
// expected answers, so that a table row reads as one key and its outcome. One loop runs the rows,
// which are independent of each other.
struct KeyCase {
    const char* what;
    WebKeyEvent event;
    WebKeyDown expected;
};

WebKeyDown plain(std::uint8_t character)
{
    return {KeyAction::deliver, KeyStroke::plain(character), true};
}
WebKeyDown extended(std::uint8_t code)
{
    return {KeyAction::deliver, KeyStroke::extended(code), true};
}
// The default answer, expected for keys left to the browser. It is not the same as a held F12,
// whose row has no action either but is still claimed.
constexpr WebKeyDown kLeftAlone{};

WebKeyEvent key(const char* name)
{
    return WebKeyEvent{name};
}
// The flags after the name are ctrl, alt, meta and repeat, in that order. Shift has none: it shows
// in the name itself, as "Y" against "q".
WebKeyEvent withCtrl(const char* name)
{
    return WebKeyEvent{name, true, false, false, false};
}
WebKeyEvent withAlt(const char* name)
{
    return WebKeyEvent{name, false, true, false, false};
}
WebKeyEvent held(const char* name)
{
    return WebKeyEvent{name, false, false, false, true};
}

TEST(TranslateWebKey, Table)
{
    // Ctrl and alt together stand for AltGr: with the single character "@" it is delivered, with a
    // named key such as Enter it is left alone. "\xC3\xA9" is one accented letter in two UTF-8
    // bytes. Held arrows deliver again, while held F12, F2 and alt+enter are claimed without
    // acting a second time.
    const KeyCase cases[] = {
        {"enter (also the keypad's)", key("Enter"), plain(13)},
        {"escape", key("Escape"), plain(27)},
        {"backspace", key("Backspace"), plain(8)},
        {"tab stays in the page", key("Tab"), plain(9)},
        {"up", key("ArrowUp"), extended(72)},
        {"held down repeats", held("ArrowDown"), extended(80)},
        {"left", key("ArrowLeft"), extended(75)},
        {"right", key("ArrowRight"), extended(77)},
        {"home (keypad 7 without NumLock)", key("Home"), extended(71)},
        {"end", key("End"), extended(79)},
        {"page up", key("PageUp"), extended(73)},
        {"page down", key("PageDown"), extended(81)},
        {"insert (keypad 0 without NumLock)", key("Insert"), extended(82)},
        {"delete", key("Delete"), extended(83)},
        {"F1 is the game's, not the browser's help", key("F1"), extended(59)},
        {"F10", key("F10"), extended(68)},
        {"F5 still reloads", key("F5"), kLeftAlone},
        {"F11 is the browser's fullscreen", key("F11"), kLeftAlone},
        {"digit (also the keypad's with NumLock)", key("3"), plain('3')},
        {"letter", key("q"), plain('q')},
        {"capital", key("Y"), plain('Y')},
        {"question mark", key("?"), plain('?')},
        {"space", key(" "), plain(' ')},
        {"keypad 5 without NumLock", key("Clear"), kLeftAlone},
        {"shift alone", key("Shift"), kLeftAlone},
        {"dead key", key("Dead"), kLeftAlone},
        {"a character the game cannot read", key("\xC3\xA9"), kLeftAlone},
        {"ctrl+r reloads", withCtrl("r"), kLeftAlone},
        {"ctrl+up", withCtrl("ArrowUp"), kLeftAlone},
        {"alt+left goes back", withAlt("ArrowLeft"), kLeftAlone},
        {"AltGr types a character", WebKeyEvent{"@", true, true, false, false}, plain('@')},
        {"AltGr with a named key", WebKeyEvent{"Enter", true, true, false, false}, kLeftAlone},
        {"meta+q", WebKeyEvent{"q", false, false, true, false}, kLeftAlone},
        {"F12 mutes", key("F12"), {KeyAction::toggleMute, {}, true}},
        {"held F12 mutes once", held("F12"), {KeyAction::none, {}, true}},
        {"F2 reads the board", key("F2"), {KeyAction::readBoard, {}, true}},
        {"held F2 reads it once", held("F2"), {KeyAction::none, {}, true}},
        {"ctrl+F12 is the browser's", withCtrl("F12"), kLeftAlone},
        {"alt+enter toggles fullscreen", withAlt("Enter"), {KeyAction::toggleFullscreen, {}, true}},
        {"held alt+enter does not flicker",
         WebKeyEvent{"Enter", false, true, false, true},
         {KeyAction::none, {}, true}},
    };
    for (const KeyCase& c : cases) {
        const WebKeyDown got = translateWebKey(c.event);
        EXPECT_EQ(got.action, c.expected.action) << c.what;
        // Compared in every row, so answers that deliver nothing must carry a default keystroke.
        EXPECT_EQ(got.key, c.expected.key) << c.what;
        EXPECT_EQ(got.claimed, c.expected.claimed) << c.what;
    }
}

} // namespace
} // namespace pwisp
