#include <cfloat>
#include <cmath>
#include <random>

#include <sys/time.h>
#include <unistd.h>

#include "core/context.h"
#include "kit.h"

namespace kit {

static std::mt19937& generator() {
    static std::mt19937 g = [] {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        std::seed_seq seq{uint32_t(tv.tv_sec), uint32_t(tv.tv_usec), uint32_t(getpid())};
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
