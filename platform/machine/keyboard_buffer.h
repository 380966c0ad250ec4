// The keyboard buffer: keys wait here in the order typed until the game reads them. Reads take
// characters, so an extended key is two characters: its zero, then its scan code.
#pragma once

#include "key_codes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace pwisp {

class KeyboardBuffer {
public:
    // Like the PC's, the buffer holds a limited number of keystrokes; keys typed into a full
    // buffer are dropped (a held key cannot flood memory).
    static constexpr std::size_t kCapacity = 32;

    // false when the key was dropped because the buffer is full.
    bool push(KeyStroke key);
    bool empty() const { return characters_.empty(); }
    std::size_t keysWaiting() const;
    void clear() { characters_.clear(); }

    // Empty, one character, or a zero and a scan code; never waits.
    std::string pollKey();
    // One character; the caller has made sure the buffer is not empty.
    std::string readCharacter();

private:
    std::deque<std::uint8_t> characters_;
};

} // namespace pwisp
