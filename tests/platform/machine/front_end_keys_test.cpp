// The front ends' own keys, decided once for the window and the page.
#include "front_end_keys.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace pwisp {
namespace {

struct OwnKeyCase {
    std::string what;
    NeutralKey key;
    KeyModifiers modifiers;
    bool repeat;
    std::optional<KeyAction> expected;
};

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kAlt{false, true, false};
constexpr KeyModifiers kCtrl{true, false, false};
constexpr KeyModifiers kMeta{false, false, true};
constexpr KeyModifiers kAltGr{true, true, false};

TEST(FrontEndKeys, EachOwnKeyActsOncePerPressAloneAndIsNoOwnKeyWithAShortcutsModifier)
{
    const std::vector<OwnKeyCase> cases = {
        {"F12 mutes", NeutralKey::f12, kNone, false, KeyAction::toggleMute},
        {"F2 reads the board", NeutralKey::f2, kNone, false, KeyAction::readBoard},
        {"alt+enter toggles fullscreen", NeutralKey::enter, kAlt, false, KeyAction::toggleFullscreen},
        // Held: the repeats are the front end's, and do nothing.
        {"held F12", NeutralKey::f12, kNone, true, KeyAction::none},
        {"held F2", NeutralKey::f2, kNone, true, KeyAction::none},
        {"held alt+enter", NeutralKey::enter, kAlt, true, KeyAction::none},
        // Not own keys: they go on to the front end's translation for the game (or the browser).
        {"enter alone is the game's", NeutralKey::enter, kNone, false, std::nullopt},
        {"held enter repeats for the game", NeutralKey::enter, kNone, true, std::nullopt},
        {"alt+F12", NeutralKey::f12, kAlt, false, std::nullopt},
        {"ctrl+F12", NeutralKey::f12, kCtrl, false, std::nullopt},
        {"meta+F2", NeutralKey::f2, kMeta, false, std::nullopt},
        {"ctrl+alt+enter (AltGr)", NeutralKey::enter, kAltGr, false, std::nullopt},
        {"meta+alt+enter", NeutralKey::enter, KeyModifiers{false, true, true}, false, std::nullopt},
        {"any other key", NeutralKey::other, kNone, false, std::nullopt},
        {"any other key with alt", NeutralKey::other, kAlt, false, std::nullopt},
    };
    for (const OwnKeyCase& c : cases) {
        EXPECT_EQ(frontEndKeyAction(c.key, c.modifiers, c.repeat), c.expected) << c.what;
    }
}

} // namespace
} // namespace pwisp
