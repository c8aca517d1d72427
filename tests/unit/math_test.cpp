// The kit's random numbers and maths helpers.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>
#include "core/context.h"
#include "kit.h"

namespace {

// The expected values fit the top 24 bits counted in steps of 2^-23 from -1: 0x80000000 gives
// 8388608 steps, so 0, and all ones gives 16777215 steps, one short of 1.
TEST(UnitFromBits, SpansMinusOneUpToButNeverOne) {
    EXPECT_EQ(kit::unitFromBits(0), -1.0f);
    EXPECT_LT(kit::unitFromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(kit::unitFromBits(0xFFFFFFFFu), 1.0f - std::ldexp(1.0f, -23));
    EXPECT_EQ(kit::unitFromBits(0x80000000u), 0.0f);
}

TEST(UnitFromBits, IsMonotoneAndUsesTheTopBits) {
    float previous = kit::unitFromBits(0);
    // The counter is 64 bits wide because a 32-bit one would wrap before passing 0xFFFFFFFF and
    // never end the loop. It starts at 1 << 8, the first input whose result must differ from that
    // of 0.
    for (uint64_t bits = 1 << 8; bits <= 0xFFFFFFFFu; bits += 0x10000) {
        const float v = kit::unitFromBits(uint32_t(bits));
        ASSERT_GT(v, previous) << std::hex << bits;
        previous = v;
    }
    // One step of the top 24 bits shows; the low 8 bits alone do not.
    EXPECT_GT(kit::unitFromBits(0xFFFFFF00u), kit::unitFromBits(0xFFFFFEFFu));
    EXPECT_EQ(kit::unitFromBits(0x12345600u), kit::unitFromBits(0x123456FFu));
}

// Each outer 0.001 is 1/2000 of the range, so about 500 of the million draws should land there;
// the fixed seed makes the outcome repeatable.
TEST(Random, LargeSampleStaysInRangeAndReachesBothEnds) {
    kit::seedRandom(99);
    float lo = 0, hi = 0;
    for (int k = 0; k < 1000000; ++k) {
        const float v = ofRandomf();
        ASSERT_GE(v, -1.0f);
        ASSERT_LT(v, 1.0f);
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    EXPECT_LT(lo, -0.999f);
    EXPECT_GT(hi, 0.999f);
}

TEST(Random, SameSeedRepeatsAndEachCallIsAFreshDraw) {
    kit::seedRandom(5);
    // The declarators are evaluated left to right, so a is the first draw after seeding and b the
    // second; the replay below must draw in that order.
    const float a = ofRandomf(), b = ofRandomf();
    kit::seedRandom(5);
    EXPECT_EQ(ofRandomf(), a);
    EXPECT_EQ(ofRandomf(), b);
    // Without this, a generator stuck on one value would pass the two checks above.
    EXPECT_NE(a, b);
}

TEST(Map, LinearClampedAndDegenerate) {
    // Reversed input 1..0 at 0.25 gives (0.25 - 1) / (0 - 1) = 0.75, hence 75 of 0..100. With
    // output 20..10, value 2 would extrapolate to 0, and the clamp must stop it at 10, the lower
    // end though it is outMax.
    const struct {
        float value, inMin, inMax, outMin, outMax;
        bool clamp;
        float want;
    } cases[] = {
        {0.5f, 0, 1, 10, 20, false, 15},
        {-1, -1, 1, 35, 70, false, 35},
        {1, -1, 1, 35, 70, false, 70},
        {0, -1, 1, 35, 70, false, 52.5f},
        {2, 0, 1, 10, 20, false, 30},  // extrapolates without clamp
        {-1, 0, 1, 10, 20, false, 0},
        {2, 0, 1, 10, 20, true, 20},   // clamped above
        {-1, 0, 1, 10, 20, true, 10},  // and below
        {2, 0, 1, 20, 10, true, 10},   // clamp to a reversed output range
        {-1, 0, 1, 20, 10, true, 20},
        {0.25f, 1, 0, 0, 100, false, 75},  // reversed input range
        {5, 3, 3, 7, 9, false, 7},         // empty input range gives outMin
        {5, 0, FLT_EPSILON / 2, 7, 9, false, 7},
        {FLT_EPSILON / 2, 0, FLT_EPSILON, 0, 2, false, 1},  // exactly epsilon wide: still mapped
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(testing::Message() << "ofMap(" << e.value << ", " << e.inMin << ", " << e.inMax << ", "
                                        << e.outMin << ", " << e.outMax << ", " << e.clamp << ")");
        EXPECT_FLOAT_EQ(ofMap(e.value, e.inMin, e.inMax, e.outMin, e.outMax, e.clamp), e.want);
    }
}

TEST(Dist, EuclideanInBothOrders) {
    // The second row has differences 21 and 28, so 35; coincident points give 0.
    const struct {
        float x1, y1, x2, y2, want;
    } cases[] = {
        {0, 0, 3, 4, 5}, {500, 400, 521, 428, 35}, {-2, -3, -2, -3, 0}, {-1, 1, 2, -3, 5}, {10, 0, 0, 0, 10},
    };
    for (const auto& e : cases) {
        EXPECT_FLOAT_EQ(ofDist(e.x1, e.y1, e.x2, e.y2), e.want);
        EXPECT_FLOAT_EQ(ofDist(e.x2, e.y2, e.x1, e.y1), e.want);
    }
}

}  // namespace
