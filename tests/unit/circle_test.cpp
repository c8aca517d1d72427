// MyCircle on its own: the record, setup's draws, the pulse and the edge bounce.
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "kit.h"
#include "sketch_fixture.h"

namespace {

using CircleTest = KitTest;

TEST(CircleRecord, IsEightFloatsInDeclaredOrderWithNoConstructor) {
    // The application copies circles by value and writes their fields directly.
    EXPECT_TRUE(std::is_standard_layout_v<MyCircle>);
    // Being an aggregate is what lets the tests below fill a circle with a braced list in field
    // order.
    EXPECT_TRUE(std::is_aggregate_v<MyCircle>);
    EXPECT_TRUE(std::is_trivially_default_constructible_v<MyCircle>);
    EXPECT_TRUE(std::is_trivially_copyable_v<MyCircle>);
    // This size leaves no room for padding or a ninth field; the next check also fixes a float at
    // four bytes.
    EXPECT_EQ(sizeof(MyCircle), 8 * sizeof(float));
    EXPECT_EQ(sizeof(MyCircle), 32u);
    EXPECT_TRUE((std::is_same_v<decltype(MyCircle::phase), float>));
    const struct {
        const char* field;
        size_t offset;
    } fields[] = {
        {"x", offsetof(MyCircle, x)},
        {"y", offsetof(MyCircle, y)},
        {"speedX", offsetof(MyCircle, speedX)},
        {"speedY", offsetof(MyCircle, speedY)},
        {"minRadius", offsetof(MyCircle, minRadius)},
        {"maxRadius", offsetof(MyCircle, maxRadius)},
        {"radius", offsetof(MyCircle, radius)},
        {"phase", offsetof(MyCircle, phase)},
    };
    // Fields must follow each other without gaps: phase, at index 7, sits at byte 28. Swapping two
    // fields would keep the size but fail here.
    for (size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(fields[i].offset, i * sizeof(float)) << fields[i].field;
}

TEST_F(CircleTest, SetupStoresCentreRadiiPhaseAndTwoDrawsHorizontalFirst) {
    // Filled with values that differ from the expected ones, so a field that setup left alone
    // would show.
    MyCircle c{-1, -1, -1, -1, -1, -1, -1, 99};
    kit::seedRandom(7);
    c.setup(12, 34);

    // Seeding again replays the sequence that setup drew from, so these are the same two numbers
    // in the same order.
    kit::seedRandom(7);
    const float first = ofRandomf() * 5.0f;
    const float second = ofRandomf() * 5.0f;
    ASSERT_NE(first, second);  // otherwise swapped draws would go unnoticed

    EXPECT_EQ(c.x, 12.0f);
    EXPECT_EQ(c.y, 34.0f);
    EXPECT_EQ(c.speedX, first);
    EXPECT_EQ(c.speedY, second);
    EXPECT_EQ(c.minRadius, 35.0f);
    EXPECT_EQ(c.maxRadius, 70.0f);
    EXPECT_EQ(c.phase, 0.0f);
}

TEST_F(CircleTest, SetupSpeedsSpanMinusFiveToFive) {
    float lo = 0, hi = 0;
    // This makes 40000 draws. If they are spread evenly, one in a thousand lands within 0.01 of a
    // given end of the range, so about 40 should pass each bound checked at the end.
    for (int k = 0; k < 20000; ++k) {
        MyCircle c{};
        c.setup(0, 0);
        for (float s : {c.speedX, c.speedY}) {
            ASSERT_GE(s, -5.0f);
            ASSERT_LT(s, 5.0f);
            lo = std::fmin(lo, s);
            hi = std::fmax(hi, s);
        }
    }
    // Full scale, not a narrower one that would also stay in range.
    EXPECT_LT(lo, -4.99f);
    EXPECT_GT(hi, 4.99f);
}

TEST_F(CircleTest, FirstUpdateGivesMidPulseRadiusAndOneStep) {
    MyCircle c{};
    c.setup(300, 200);
    const float speedX = c.speedX, speedY = c.speedY;
    c.update();
    // The phase advances before the radius is taken: 35 + 17.5 * (0.0998 + 1) is about 54.25.
    // Taking the radius first would give 52.5.
    EXPECT_NEAR(c.radius, 35 + 17.5 * (std::sin(0.1) + 1), 1e-4);
    EXPECT_NEAR(c.radius, 54.25, 0.01);
    EXPECT_EQ(c.x, 300 + speedX);
    EXPECT_EQ(c.y, 200 + speedY);
    EXPECT_EQ(c.speedX, speedX);
    EXPECT_EQ(c.speedY, speedY);
    EXPECT_EQ(c.phase, 0.1f);
}

TEST_F(CircleTest, PhaseIsSummedInDoubleAndStoredAsFloat) {
    // Sums from 0 come out the same either way; just above 1/16 a float-only sum rounds the
    // other way.
    const float start = 0x1.000004p-4f;
    // Checks that the chosen start really separates the two ways of adding; without that the test
    // could not fail.
    ASSERT_NE(static_cast<float>(start + 0.1), start + 0.1f);
    MyCircle c = circleAt(512, 384, 0, 0);
    c.phase = start;
    c.update();
    EXPECT_EQ(c.phase, static_cast<float>(start + 0.1));
}

TEST_F(CircleTest, PhaseGrowsByATenthEachUpdateAndIsNeverWrapped) {
    MyCircle c = circleAt(512, 384, 0, 0);
    float want = 0;
    for (int k = 1; k <= 1000; ++k) {
        c.update();
        // Repeats the same rounding, a sum in double stored as float, so the comparison can be
        // exact at each step.
        want = static_cast<float>(want + 0.1);
        ASSERT_EQ(c.phase, want) << "after " << k << " updates";
    }
    // A phase of 100 radians is nearly 16 full turns, so wrapping it at any turn would be noticed.
    EXPECT_NEAR(c.phase, 100.0f, 1e-3);
}

TEST_F(CircleTest, RadiusFollowsTheSineOfPhaseWithinMinAndMax) {
    MyCircle c = circleAt(512, 384, 0, 0);
    float lo = 100, hi = 0;
    // Steps of 0.1 can miss a peak by 0.05, where the radius is still about 0.02 short of its
    // limit. One pulse may therefore not reach the bounds below, but over some 300 pulses the
    // phase lands closer.
    for (int k = 0; k < 20000; ++k) {
        c.update();
        ASSERT_GE(c.radius, 35.0f);
        ASSERT_LE(c.radius, 70.0f);
        ASSERT_NEAR(c.radius, 35 + 17.5 * (std::sin(double(c.phase)) + 1), 1e-3) << "phase " << c.phase;
        lo = std::fmin(lo, c.radius);
        hi = std::fmax(hi, c.radius);
    }
    EXPECT_LT(lo, 35.01f);
    EXPECT_GT(hi, 69.99f);
}

// One update from a chosen position and velocity in the 1024 x 768 window.
struct EdgeCase {
    const char* name;
    float x, y, speedX, speedY;
    float wantSpeedX, wantSpeedY;  // position is always the plain step: never clamped
};

TEST_F(CircleTest, EdgesReverseOnlyWhenStrictlyOutsideAndNeverClamp) {
    // An edge itself counts as inside: 3 - 3 = 0 and 1021 + 3 = 1024 keep their speed, while 2 - 3
    // = -1 and 1023 + 2 = 1025 turn. In the corner case, x = -1 and y = 769 turn both speeds at
    // once.
    const EdgeCase cases[] = {
        {"lands on left edge", 3, 300, -3, 1, -3, 1}, {"lands on right edge", 1021, 300, 3, 1, 3, 1},
        {"lands on top edge", 500, 2, 1, -2, 1, -2},  {"lands on bottom edge", 500, 766, 1, 2, 1, 2},
        {"crosses left", 2, 300, -3, 1, 3, 1},        {"crosses right", 1023, 300, 2, -1, -2, -1},
        {"crosses top", 500, 1, 1, -2.5f, 1, 2.5f},   {"crosses bottom", 500, 767, -1, 4, -1, -4},
        {"crosses a corner", 1, 767, -2, 2, 2, -2},   {"inside", 500, 300, 4.5f, -4.5f, 4.5f, -4.5f},
    };
    for (const EdgeCase& e : cases) {
        SCOPED_TRACE(e.name);
        MyCircle c = circleAt(e.x, e.y, e.speedX, e.speedY);
        c.update();
        // The step uses the speed from before the turn; the reversed speed first moves the circle
        // on the next update.
        EXPECT_EQ(c.x, e.x + e.speedX);
        EXPECT_EQ(c.y, e.y + e.speedY);
        EXPECT_EQ(c.speedX, e.wantSpeedX);
        EXPECT_EQ(c.speedY, e.wantSpeedY);
    }
}

TEST_F(CircleTest, EdgeFollowsAResizeBetweenUpdates) {
    MyCircle c = circleAt(500, 300, 2, 2);
    // The circle reaches (502, 302), inside the first window. After the shrink it steps to (504,
    // 304), beyond both 400 and 250, and turns on both axes.
    c.update();
    ASSERT_EQ(c.speedX, 2.0f);
    kit::events::windowResized(400, 250);
    c.update();
    EXPECT_EQ(c.speedX, -2.0f);
    EXPECT_EQ(c.speedY, -2.0f);
    kit::events::windowResized(2000, 2000);
    c.update();  // back inside the larger window: no further turn
    EXPECT_EQ(c.speedX, -2.0f);
    EXPECT_EQ(c.speedY, -2.0f);
}

struct ShrinkCase {
    const char* name;
    // Pointers to members let one loop run the same check on either axis.
    float MyCircle::*position;
    float MyCircle::*speed;
    float start, step;
    int newWidth, newHeight;
    float want[6];  // the position after each of six updates
};

// A circle that a shrinking window leaves outside heads back in and stays on its way in: it
// is never pushed back out, however far outside or whichever way it was going.
TEST_F(CircleTest, CircleLeftOutsideByAShrinkComesBackIn) {
    // In the first case 501 + 1 = 502 is outside and moving out, so the speed turns to -1. The
    // next update reaches 501, still outside but heading in, and must keep its speed; negating
    // whenever outside would swing between 502 and 501 for good.
    const ShrinkCase cases[] = {
        {"moving out, barely outside",
         &MyCircle::x,
         &MyCircle::speedX,
         501,
         1,
         500,
         768,
         {502, 501, 500, 499, 498, 497}},
        {"moving in, more than a step out",
         &MyCircle::x,
         &MyCircle::speedX,
         510,
         -4,
         500,
         768,
         {506, 502, 498, 494, 490, 486}},
        {"moving in, within a step",
         &MyCircle::x,
         &MyCircle::speedX,
         503,
         -4,
         500,
         768,
         {499, 495, 491, 487, 483, 479}},
        {"moving out, far outside",
         &MyCircle::x,
         &MyCircle::speedX,
         900,
         3,
         500,
         768,
         {903, 900, 897, 894, 891, 888}},
        {"moving out below the bottom",
         &MyCircle::y,
         &MyCircle::speedY,
         700,
         2,
         1024,
         600,
         {702, 700, 698, 696, 694, 692}},
        {"moving in from below, within a step",
         &MyCircle::y,
         &MyCircle::speedY,
         602,
         -3,
         1024,
         600,
         {599, 596, 593, 590, 587, 584}},
    };
    for (const ShrinkCase& e : cases) {
        SCOPED_TRACE(e.name);
        // The previous case left the window small, so the full size is restored before the next
        // circle is placed.
        kit::events::windowResized(1024, 768);
        // The axis not under test rests inside the window in every case, so only the chosen one
        // can turn.
        MyCircle c = circleAt(512, 384, 0, 0);
        c.*e.position = e.start;
        c.*e.speed = e.step;
        kit::events::windowResized(e.newWidth, e.newHeight);
        for (int k = 0; k < 6; ++k) {
            c.update();
            ASSERT_EQ(c.*e.position, e.want[k]) << "update " << k + 1;
        }
    }
}

// Outside on the left or top and already heading in: negating would send it back out.
TEST_F(CircleTest, OutsideAndHeadingInKeepsHeadingIn) {
    // One step reaches (-4, -3.5), still outside on both axes, and both speeds must stay positive.
    MyCircle c = circleAt(-6, -6, 2, 2.5f);
    c.update();
    EXPECT_EQ(c.x, -4.0f);
    EXPECT_EQ(c.y, -3.5f);
    EXPECT_EQ(c.speedX, 2.0f);
    EXPECT_EQ(c.speedY, 2.5f);
}

TEST_F(CircleTest, PressOnLeftEdgeMovingLeftGoesOutTurnsAndComesBack) {
    ofApp app;
    kit::context().app = &app;
    app.setup();
    kit::events::mousePressed(0, 384, OF_MOUSE_BUTTON_LEFT);
    ASSERT_EQ(app.circles.size(), 1u);
    // Replaces the random speed from setup so that the path is known; the vertical speed stays
    // random and is not checked.
    app.circles[0].speedX = -2.5f;

    // The first frame leaves the window at -2.5 and turns the speed. The second lands on 0, which
    // is not outside, so the circle goes on inwards.
    const float want[] = {-2.5f, 0.0f, 2.5f, 5.0f};
    for (float x : want) {
        stepFrame(app);
        EXPECT_EQ(app.circles[0].x, x);
    }
    EXPECT_EQ(app.circles[0].speedX, 2.5f);
}

}  // namespace
