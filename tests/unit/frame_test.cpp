// The draw list a frame of the sketch records: what is drawn, in which order and colour.
#include <string>
#include <vector>

#include "core/font.h"
#include "kit.h"
#include "sketch_fixture.h"

namespace {

using kit::Rgba8;
using kit::Shape;
using kit::ShapeKind;

// Compared character by character, so spelling and spacing must stay exactly as the sketch draws
// them.
const std::string kHelpText = "Click to add, pres 'backspace' to delete";
constexpr Rgba8 kOpaqueWhite{255, 255, 255, 255};
constexpr Rgba8 kCoreWhite{255, 255, 255, 200};
constexpr Rgba8 kViolet{127, 0, 255, 100};

// A reference to the live frame, which the next frame overwrites; a test that compares two frames
// has to copy it.
const std::vector<Shape>& shapes() { return kit::context().frame.shapes; }

// Checks that the frame opens with the help text in `colour` and returns how many shapes it
// took: one per character but spaces, 8 units apart, baseline at y = 20.
size_t expectHelpText(Rgba8 colour) {
    // `at` counts shapes while `i` counts characters. A space moves the position on but records no
    // shape: the "t" of "to" is character 6 yet shape 5, at x = 20 + 8 * 6 = 68.
    size_t at = 0;
    for (size_t i = 0; i < kHelpText.size(); ++i) {
        if (kHelpText[i] == ' ') continue;
        SCOPED_TRACE(testing::Message() << "character " << i << " '" << kHelpText[i] << "'");
        if (at >= shapes().size()) {
            // ASSERT cannot be used in a function that returns a value, so the failure is recorded
            // and the early return keeps the next index inside the list.
            ADD_FAILURE() << "text cut short";
            return at;
        }
        const Shape& s = shapes()[at++];
        EXPECT_EQ(s.kind, ShapeKind::Glyph);
        EXPECT_EQ(s.glyph, kHelpText[i]);
        EXPECT_EQ(s.color, colour);
        EXPECT_EQ(s.at.x, 20.0f + 8.0f * i);
        // A glyph is placed by the top of its cell, which lies the font's ascent above the
        // baseline.
        EXPECT_EQ(s.at.y, 20.0f - kit::kFont.ascent);
    }
    return at;
}

void expectDisc(const Shape& s, float x, float y, float radius, Rgba8 colour) {
    EXPECT_EQ(s.kind, ShapeKind::Disc);
    EXPECT_EQ(s.at.x, x);
    EXPECT_EQ(s.at.y, y);
    EXPECT_EQ(s.radius, radius);
    EXPECT_EQ(s.color, colour);
    EXPECT_EQ(s.resolution, 100);
}

using FrameTest = SketchTest;

TEST_F(FrameTest, NoCirclesDrawsOnlyTheHelpText) {
    stepFrame(app);
    const size_t glyphs = expectHelpText(kOpaqueWhite);
    EXPECT_EQ(glyphs, kHelpText.size() - 6);  // six spaces
    EXPECT_EQ(shapes().size(), glyphs);
}

// After the text, n circles take n - 1 lines and 2n discs: 4 and 10 for five circles. Each circle
// after the first records its line, then its violet disc, then its core, so a line lies over the
// earlier circle's discs and under its own.
TEST_F(FrameTest, CirclesDrawAsChainOfLinesVioletDiscsAndWhiteCores) {
    for (size_t n : {1, 2, 5}) {
        SCOPED_TRACE(testing::Message() << n << " circles");
        // Circles of the previous round would otherwise add to this round's counts.
        app.circles.clear();
        // Far enough apart that no pair touches.
        for (size_t i = 0; i < n; ++i)
            kit::events::mousePressed(100 + 180 * int(i), 200 + 300 * int(i % 2), OF_MOUSE_BUTTON_LEFT);
        stepFrame(app);
        stepFrame(app);  // a second frame must not keep the first one's shapes

        // The text has the cores' colour because the first of the two steps had already drawn
        // circles; after a single step, the round with one circle would still show opaque white.
        size_t at = expectHelpText(kCoreWhite);
        int lines = 0, discs = 0;
        for (const Shape& s : shapes()) {
            lines += s.kind == ShapeKind::Line;
            discs += s.kind == ShapeKind::Disc;
        }
        EXPECT_EQ(lines, int(n) - 1);
        EXPECT_EQ(discs, 2 * int(n));
        // Fatal on a mismatch, since the loop below indexes the shapes without checking the
        // bounds.
        ASSERT_EQ(shapes().size(), at + (n - 1) + 2 * n);

        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(testing::Message() << "circle " << i);
            const MyCircle& c = app.circles[i];
            if (i > 0) {
                const Shape& line = shapes()[at++];
                const MyCircle& previous = app.circles[i - 1];
                EXPECT_EQ(line.kind, ShapeKind::Line);
                EXPECT_EQ(line.color, kCoreWhite);
                EXPECT_EQ(line.at.x, c.x);
                EXPECT_EQ(line.at.y, c.y);
                EXPECT_EQ(line.to.x, previous.x);
                EXPECT_EQ(line.to.y, previous.y);
            }
            EXPECT_GT(c.radius, 35.0f);  // pulsing, so distinct from the core's radius
            expectDisc(shapes()[at++], c.x, c.y, c.radius, kViolet);
            expectDisc(shapes()[at++], c.x, c.y, 35.0f, kCoreWhite);
        }
    }
}

// The drawing colour carries over from frame to frame and the text is drawn first, so it shows
// what the previous frame left behind. A new circle therefore changes the text one frame late.
TEST_F(FrameTest, HelpTextTakesTheColourTheLastCircleLeft) {
    stepFrame(app);
    expectHelpText(kOpaqueWhite);

    kit::events::mousePressed(500, 400, OF_MOUSE_BUTTON_LEFT);
    stepFrame(app);
    expectHelpText(kOpaqueWhite);  // drawn before the first circle ever was

    stepFrame(app);
    expectHelpText(kCoreWhite);

    kit::events::keyReleased(OF_KEY_BACKSPACE);
    ASSERT_TRUE(app.circles.empty());
    // With no circles left nothing sets the colour again, so the text keeps alpha 200 on the
    // second frame as well as the first.
    for (int k = 0; k < 2; ++k) {
        stepFrame(app);
        const size_t glyphs = expectHelpText(kCoreWhite);
        EXPECT_EQ(shapes().size(), glyphs);
    }
}

TEST_F(FrameTest, SetupClearsToOpaqueBlackWhateverWasSetBefore) {
    // Values unlike those setup is expected to leave, so that a setting it failed to replace would
    // show.
    ofBackground(128, 10);
    ofSetCircleResolution(7);
    app.setup();
    kit::beginFrame();
    EXPECT_EQ(kit::context().frame.background, (Rgba8{0, 0, 0, 255}));
    ofDrawCircle(1, 2, 3);
    EXPECT_EQ(shapes().back().resolution, 100);
}

TEST_F(KitTest, StyleBeforeSetupIsOpaqueWhiteWithTwentySides) {
    ofSetColor(1, 2, 3, 4);
    ofSetCircleResolution(7);
    ofBackground(9, 9);
    // Drops the colour, the seven sides and the background set just above; the checks then see the
    // defaults.
    kit::resetContext();
    kit::beginFrame();
    ofDrawCircle(10, 20, 5);
    ASSERT_EQ(shapes().size(), 1u);
    EXPECT_EQ(shapes()[0].color, kOpaqueWhite);
    EXPECT_EQ(shapes()[0].resolution, 20);
    EXPECT_EQ(kit::context().frame.background, (Rgba8{0, 0, 0, 255}));
}

// A literal takes the const char* form, which must draw what the std::string form draws.
TEST_F(KitTest, TextFromALiteralDrawsAsFromAString) {
    struct Case {
        const char* text;
        size_t glyphs;
    };
    // Spaces and line breaks record no shape, so "two\nlines" gives 8. A null pointer draws
    // nothing, like the empty string.
    const Case cases[] = {{"Ab c", 3}, {"two\nlines", 8}, {"", 0}, {nullptr, 0}};
    for (const Case& e : cases) {
        SCOPED_TRACE(e.text ? e.text : "(null)");
        kit::beginFrame();
        ofDrawBitmapString(e.text, 5.5f, 30);
        // Copied, because the next beginFrame starts the list afresh.
        const std::vector<Shape> fromLiteral = shapes();
        kit::beginFrame();
        // A std::string must not be built from a null pointer, so the null case is compared with
        // an empty string.
        ofDrawBitmapString(std::string(e.text ? e.text : ""), 5.5f, 30);
        ASSERT_EQ(fromLiteral.size(), e.glyphs);
        ASSERT_EQ(shapes().size(), e.glyphs);
        for (size_t k = 0; k < e.glyphs; ++k) {
            EXPECT_EQ(fromLiteral[k].glyph, shapes()[k].glyph);
            EXPECT_EQ(fromLiteral[k].at.x, shapes()[k].at.x);
            EXPECT_EQ(fromLiteral[k].at.y, shapes()[k].at.y);
        }
    }
}

}  // namespace
