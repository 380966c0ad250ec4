// The uniform random-number source: a Mersenne Twister seeded from every bit of the seed, giving
// single-precision values with 24 random bits (so 0.25 exactly can come up).
#pragma once

#include <random>

namespace pwisp {

class RandomSource {
public:
    RandomSource() { seed(0.0F); }
    void seed(float value);
    // 0 <= r < 1.
    float next();

private:
    std::mt19937 generator_;
};

} // namespace pwisp
