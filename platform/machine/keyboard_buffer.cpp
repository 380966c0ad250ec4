// The keyboard buffer: keystrokes in, characters out.
#include "keyboard_buffer.h"

namespace pwisp {

bool KeyboardBuffer::push(KeyStroke key)
{
    if (keysWaiting() >= kCapacity) {
        return false;
    }
    characters_.push_back(key.character);
    if (key.character == 0) {
        characters_.push_back(key.scanCode);
    }
    return true;
}

std::size_t KeyboardBuffer::keysWaiting() const
{
    // A zero pairs with the scan code after it. A scan code left behind by a read that took only
    // the zero is never zero itself, so it counts as the one key it still is.
    std::size_t keys = 0;
    for (std::size_t i = 0; i < characters_.size(); ++i) {
        if (characters_[i] == 0 && i + 1 < characters_.size()) {
            ++i;
        }
        ++keys;
    }
    return keys;
}

std::string KeyboardBuffer::pollKey()
{
    if (characters_.empty()) {
        return {};
    }
    std::string key(1, static_cast<char>(characters_.front()));
    characters_.pop_front();
    if (key[0] == '\0' && !characters_.empty()) {
        key += static_cast<char>(characters_.front());
        characters_.pop_front();
    }
    return key;
}

std::string KeyboardBuffer::readCharacter()
{
    if (characters_.empty()) {
        return {};
    }
    std::string key(1, static_cast<char>(characters_.front()));
    characters_.pop_front();
    return key;
}

} // namespace pwisp
