// The uniform random-number source behind seedRandom and nextRandom.
#include "random_source.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace pwisp {

void RandomSource::seed(float value)
{
    // The seed's bit pattern, not its value truncated to an integer: seeds of the clock such as
    // 36000.25 and 36000.5 must start different sequences.
#if defined(__cpp_lib_bit_cast)
    const auto bits = std::bit_cast<std::uint32_t>(value);
#else
    // The web build's C++ library has no bit_cast yet; the copy is the same bits.
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
#endif
    std::seed_seq sequence{bits};
    generator_.seed(sequence);
}

float RandomSource::next()
{
    // 24 random bits fill a float's mantissa exactly, so the result is below 1 and every
    // multiple of 2^-24 can come up.
    constexpr float kStep = 1.0F / 16777216.0F;
    return static_cast<float>(generator_() >> 8) * kStep;
}

} // namespace pwisp
