// ofApp: the contact rule between circles, and the input that adds and removes them.
#include <vector>

#include "kit.h"
#include "sketch_fixture.h"

namespace {

using AppTest = SketchTest;

// Velocity after a frame is the velocity before it, negated or not.
void expectVelocity(const MyCircle& c, float speedX, float speedY, bool reversed) {
    // Negating a float is exact, so the checks can use equality rather than a tolerance. Both
    // components share one sign, because a contact turns the whole velocity, not just the part
    // along the line between the centres.
    const float sign = reversed ? -1.0f : 1.0f;
    EXPECT_EQ(c.speedX, sign * speedX);
    EXPECT_EQ(c.speedY, sign * speedY);
}

struct ContactCase {
    const char* name;
    float dx, dy;  // second centre relative to the first
    bool reversed;
};

TEST_F(AppTest, PairReversesOnlyWhenCentresAreStrictlyCloserThanMinRadius) {
    // The diagonals pin the distance to a Euclidean one: 21 and 28 give exactly 35, which is not a
    // contact, while 20 and 28 give about 34.4, which is. The discs' drawn size plays no part,
    // hence the row at 60.
    const ContactCase cases[] = {
        {"35 apart across", 35, 0, false},
        {"34.9 apart across", 34.9f, 0, true},
        {"35 apart down", 0, 35, false},
        {"35 apart on a 21-28 diagonal", 21, 28, false},
        {"34.4 apart on a 20-28 diagonal", 20, 28, true},
        {"60 apart, discs overlapping", 60, 0, false},
        {"same centre", 0, 0, true},
    };
    for (const ContactCase& e : cases) {
        SCOPED_TRACE(e.name);
        app.circles = {circleAt(500, 400, 1, 2), circleAt(500 + e.dx, 400 + e.dy, -3, 0.5f)};
        stepFrame(app);
        expectVelocity(app.circles[0], 1, 2, e.reversed);
        expectVelocity(app.circles[1], -3, 0.5f, e.reversed);
        // Each steps along its own, possibly reversed, path.
        EXPECT_EQ(app.circles[0].x, 500 + app.circles[0].speedX);
        // The expected position uses the velocity read after the frame, so this holds only if the
        // reversal comes before the move. Equality is fair here because each dy and speedY in play
        // is a multiple of 0.5.
        EXPECT_EQ(app.circles[1].y, 400 + e.dy + app.circles[1].speedY);
    }
}

// The centres stay 40 apart while the radii change. Only the later circle's value fits every row:
// with 45 then 38, the larger (45) or the mean (41.5) would report a contact, but 40 is not below
// 38.
TEST_F(AppTest, LaterCirclesMinRadiusIsTheContactDistance) {
    const struct {
        float earlierMinRadius, laterMinRadius;
        bool reversed;
    } cases[] = {
        {35, 45, true},
        {45, 35, false},
        {45, 38, false},
        {20, 41, true},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(testing::Message() << e.earlierMinRadius << " then " << e.laterMinRadius);
        app.circles = {circleAt(500, 400, 1, 1), circleAt(540, 400, -1, 1)};  // 40 apart
        app.circles[0].minRadius = e.earlierMinRadius;
        app.circles[1].minRadius = e.laterMinRadius;
        app.update();
        expectVelocity(app.circles[0], 1, 1, e.reversed);
        expectVelocity(app.circles[1], -1, 1, e.reversed);
    }
}

// The centres are 10, about 9.4 and about 9.4 apart, so each circle belongs to two touching pairs.
// Reversal happens once per pair, and two negations give back the starting velocity; a single
// "touched" flag per circle would fail here.
TEST_F(AppTest, ThreeCirclesInMutualContactAreEachNegatedTwice) {
    app.circles = {circleAt(500, 400, 1, 2), circleAt(510, 400, -2, 1), circleAt(505, 408, 3, -1)};
    app.update();
    expectVelocity(app.circles[0], 1, 2, false);
    expectVelocity(app.circles[1], -2, 1, false);
    expectVelocity(app.circles[2], 3, -1, false);
}

// The touching circles are the first and the last, 10 apart, with a distant one between them in
// the list, so comparing only list neighbours would miss the contact.
TEST_F(AppTest, OneContactAmongThreeReversesOnlyThatPair) {
    app.circles = {circleAt(500, 400, 1, 2), circleAt(800, 400, -2, 1), circleAt(510, 400, 3, -1)};
    app.update();
    expectVelocity(app.circles[0], 1, 2, true);
    expectVelocity(app.circles[1], -2, 1, false);
    expectVelocity(app.circles[2], 3, -1, true);
}

TEST_F(AppTest, ContactThenEdgeInOneFrameTurnsTwice) {
    app.circles = {circleAt(1, 400, 2, 1), circleAt(21, 400, -1, 0.5f)};
    app.update();
    // Contact sends the first circle left past the edge, which sends it right again.
    EXPECT_EQ(app.circles[0].x, -1.0f);
    // The speed looks untouched but was negated twice: 2 becomes -2 on contact, the move takes x
    // from 1 to -1, and the edge turns it back to 2. The y speed met only the contact, so it stays
    // negated.
    EXPECT_EQ(app.circles[0].speedX, 2.0f);
    EXPECT_EQ(app.circles[0].speedY, -1.0f);
    EXPECT_EQ(app.circles[1].x, 22.0f);
    expectVelocity(app.circles[1], -1, 0.5f, true);
}

// The pair starts 10 apart and is about 14.6 apart after the first frame, still within contact
// distance, so every frame reverses both and undoes the previous move. Circles this close never
// separate.
TEST_F(AppTest, LockedPairAlternatesBetweenTwoPositions) {
    app.circles = {circleAt(500, 400, 2, 1), circleAt(510, 400, -2, -1)};
    for (int k = 1; k <= 8; ++k) {
        app.update();
        const bool odd = k % 2;
        ASSERT_EQ(app.circles[0].x, odd ? 498.0f : 500.0f) << "frame " << k;
        ASSERT_EQ(app.circles[0].y, odd ? 399.0f : 400.0f) << "frame " << k;
        ASSERT_EQ(app.circles[1].x, odd ? 512.0f : 510.0f) << "frame " << k;
        ASSERT_EQ(app.circles[1].y, odd ? 401.0f : 400.0f) << "frame " << k;
    }
}

struct OrderCase {
    const char* name;
    float firstX, firstSpeed, secondX, secondSpeed;
    bool reversed;  // judged on the centres before the frame's moves
};

// At 36 apart a step of 5 would bring the centres to 31, and at 34 it would take them to 39, so
// each row gives the opposite answer if either circle moves before the pair is tested.
TEST_F(AppTest, ContactIsJudgedOnPositionsBeforeTheFramesMoves) {
    const OrderCase cases[] = {
        {"first would move into contact", 500, 5, 536, 0, false},
        {"second would move into contact", 500, 0, 536, -5, false},
        {"first would move out of contact", 500, -5, 534, 0, true},
        {"second would move out of contact", 500, 0, 534, 5, true},
    };
    for (const OrderCase& e : cases) {
        SCOPED_TRACE(e.name);
        app.circles = {circleAt(e.firstX, 400, e.firstSpeed, 0), circleAt(e.secondX, 400, e.secondSpeed, 0)};
        app.update();
        // A resting circle in a reversed pair may hold -0.0f, which compares equal to 0.0f.
        EXPECT_EQ(app.circles[0].speedX, e.reversed ? -e.firstSpeed : e.firstSpeed);
        EXPECT_EQ(app.circles[1].speedX, e.reversed ? -e.secondSpeed : e.secondSpeed);
    }
}

TEST_F(AppTest, EveryMouseButtonAddsOneCircleAtThePress) {
    const struct {
        int button, x, y;
    } presses[] = {
        {OF_MOUSE_BUTTON_LEFT, 10, 20},
        {OF_MOUSE_BUTTON_MIDDLE, 1023, 0},
        {OF_MOUSE_BUTTON_RIGHT, 0, 767},
    };
    size_t n = 0;
    for (const auto& p : presses) {
        SCOPED_TRACE(testing::Message() << "button " << p.button);
        kit::events::mousePressed(p.x, p.y, p.button);
        // The count goes up by one per press, starting from the fixture's empty list; the
        // assertion also guards the back() below.
        ASSERT_EQ(app.circles.size(), ++n);
        const MyCircle& c = app.circles.back();
        EXPECT_EQ(c.x, float(p.x));
        EXPECT_EQ(c.y, float(p.y));
        EXPECT_EQ(c.minRadius, 35.0f);
        EXPECT_EQ(c.phase, 0.0f);
    }
}

TEST_F(AppTest, PressesOnTopOfEachOtherStillAddCircles) {
    for (int k = 0; k < 3; ++k) kit::events::mousePressed(40, 40, OF_MOUSE_BUTTON_LEFT);
    EXPECT_EQ(app.circles.size(), 3u);
}

TEST_F(AppTest, BackspaceReleaseRemovesTheNewestCircle) {
    kit::events::mousePressed(100, 100, OF_MOUSE_BUTTON_LEFT);
    kit::events::mousePressed(200, 200, OF_MOUSE_BUTTON_LEFT);
    kit::events::mousePressed(300, 300, OF_MOUSE_BUTTON_LEFT);

    kit::events::keyPressed(OF_KEY_BACKSPACE);
    // Removal belongs to the release, so holding the key down, with its repeated presses, does not
    // empty the list.
    ASSERT_EQ(app.circles.size(), 3u) << "a press alone must not delete";
    kit::events::keyReleased(OF_KEY_BACKSPACE);
    ASSERT_EQ(app.circles.size(), 2u);
    EXPECT_EQ(app.circles[0].x, 100.0f);
    EXPECT_EQ(app.circles[1].x, 200.0f);

    stepFrame(app);
    int lines = 0;
    for (const kit::Shape& s : kit::context().frame.shapes) {
        if (s.kind != kit::ShapeKind::Line) continue;
        ++lines;
        // The line runs from the later circle to the earlier one. Its ends are compared with the
        // circles' current positions, not 200 and 100, because the frame moves them before
        // drawing.
        EXPECT_EQ(s.at.x, app.circles[1].x);
        EXPECT_EQ(s.to.x, app.circles[0].x);
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(AppTest, OtherKeysChangeNothing) {
    kit::events::mousePressed(100, 100, OF_MOUSE_BUTTON_LEFT);
    kit::events::mousePressed(200, 200, OF_MOUSE_BUTTON_LEFT);
    // 126 and 128 are the neighbours of 127, and 256 + 127 shares its low byte, so matching a key
    // by range or after cutting it to a byte would show up here.
    const int keys[] = {OF_KEY_DEL, OF_KEY_RETURN, OF_KEY_TAB, OF_KEY_ESC, 'a',      'B',
                        ' ',        '~',           126,        128,        256 + 127};
    for (int key : keys) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        kit::events::keyPressed(key);
        kit::events::keyReleased(key);
        EXPECT_EQ(app.circles.size(), 2u);
    }
}

// Removing from an empty list must leave it empty, and both a frame without circles and a later
// press must still work.
TEST_F(AppTest, BackspaceOnNoCirclesIsHarmless) {
    kit::events::keyReleased(OF_KEY_BACKSPACE);
    EXPECT_TRUE(app.circles.empty());
    stepFrame(app);
    kit::events::mousePressed(5, 5, OF_MOUSE_BUTTON_LEFT);
    EXPECT_EQ(app.circles.size(), 1u);
}

TEST_F(AppTest, EscapePressRequestsStopAndNoOtherKeyDoes) {
    const int others[] = {OF_KEY_BACKSPACE, OF_KEY_DEL, OF_KEY_RETURN, 'q', 256 + OF_KEY_ESC};
    for (int key : others) {
        kit::events::keyPressed(key);
        kit::events::keyReleased(key);
        EXPECT_FALSE(kit::context().stopRequested) << "key " << key;
    }
    // Escape acts on the press, the reverse of backspace. The press comes last because every check
    // before it needs the flag still down.
    kit::events::keyReleased(OF_KEY_ESC);
    EXPECT_FALSE(kit::context().stopRequested) << "release alone";
    kit::events::keyPressed(OF_KEY_ESC);
    EXPECT_TRUE(kit::context().stopRequested);
}

}  // namespace
