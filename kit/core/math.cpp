#include <cfloat>
#include <chrono>
#include <cmath>
#include <random>

#include "core/context.h"
#include "kit.h"

namespace kit {

// Seeded once, so that every run differs: the system's entropy, and the clock in case its
// source is a fixed sequence (as some have been).
static std::mt19937& generator() {
    static std::mt19937 g = [] {
        std::random_device entropy;
        const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::seed_seq seq{entropy(), entropy(), uint32_t(ticks), uint32_t(ticks >> 32)};
        return std::mt19937(seq);
    }();
    return g;
}

void seedRandom(uint32_t seed) { generator().seed(seed); }

float unitFromBits(uint32_t bits) {
    // 2^24 equally likely values k / 2^23 - 1, k in [0, 2^24): the largest is 1 - 2^-23.
    return static_cast<float>(bits >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

}  // namespace kit

float ofRandomf() { return kit::unitFromBits(static_cast<uint32_t>(kit::generator()())); }

float ofMap(float value, float inMin, float inMax, float outMin, float outMax, bool clamp) {
    if (std::fabs(inMin - inMax) < FLT_EPSILON) return outMin;
    float out = (value - inMin) / (inMax - inMin) * (outMax - outMin) + outMin;
    if (clamp) {
        const float lo = std::fmin(outMin, outMax), hi = std::fmax(outMin, outMax);
        out = std::fmin(std::fmax(out, lo), hi);
    }
    return out;
}
