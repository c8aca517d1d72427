// Memory that runs out while the sketch runs: the kit catches the failure where an event or a
// frame begins, so a press whose circle cannot be stored is dropped, a frame whose draw list
// cannot grow is not shown, and the sketch goes on with what it had. Its own binary, since it
// replaces the program's operator new with one that can be told to fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/events.h"
#include "ofApp.h"
#include "seeded_sketch.h"

namespace {

// While set, every allocation fails as the heap's does when the address space is spent.
bool failing = false;

void* allocate(std::size_t size) {
    if (failing) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Allocations fail for as long as one lives.
struct OutOfMemory {
    OutOfMemory() { failing = true; }
    ~OutOfMemory() { failing = false; }
};

bool sameCircles(const std::vector<MyCircle>& a, const std::vector<MyCircle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].speedX != b[i].speedX ||
            a[i].speedY != b[i].speedY || a[i].phase != b[i].phase)
            return false;
    return true;
}

class OutOfMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { seeded::startSketch(app); }
    void TearDown() override { kit::resetContext(); }

    // Presses until the list is full to its capacity, so that the next press must allocate.
    void fillToCapacity(int atLeast) {
        for (int i = 0; i < atLeast || app.circles.size() < app.circles.capacity(); ++i)
            kit::events::mousePressed(100 + i % 800, 100 + i % 500, 0);
    }

    ofApp app;
};

TEST_F(OutOfMemoryTest, APressWhoseCircleCannotBeStoredIsDropped) {
    fillToCapacity(100);
    const std::vector<MyCircle> before = app.circles;
    {
        OutOfMemory out;
        EXPECT_NO_THROW(kit::events::mousePressed(512, 384, 0));
        EXPECT_NO_THROW(kit::events::mousePressed(10, 10, 2));
    }
    EXPECT_TRUE(sameCircles(app.circles, before)) << "the list changed while memory was out";
    // Once there is memory again, presses add circles as before.
    kit::events::mousePressed(512, 384, 0);
    ASSERT_EQ(app.circles.size(), before.size() + 1);
    EXPECT_EQ(app.circles.back().x, 512);
    EXPECT_EQ(app.circles.back().y, 384);
}

// Every other handler the kit calls is held the same way: nothing escapes to the frame loop.
TEST_F(OutOfMemoryTest, NoEventLetsTheFailureOut) {
    struct Greedy : ofBaseApp {
        void keyPressed(int) override { throw std::bad_alloc(); }
        void keyReleased(int) override { throw std::bad_alloc(); }
        void mouseMoved(int, int) override { throw std::bad_alloc(); }
        void mouseDragged(int, int, int) override { throw std::bad_alloc(); }
        void mousePressed(int, int, int) override { throw std::bad_alloc(); }
        void mouseReleased(int, int, int) override { throw std::bad_alloc(); }
        void mouseEntered(int, int) override { throw std::bad_alloc(); }
        void mouseExited(int, int) override { throw std::bad_alloc(); }
        void windowResized(int, int) override { throw std::bad_alloc(); }
        void dragEvent(ofDragInfo) override { throw std::bad_alloc(); }
    } greedy;
    kit::context().app = &greedy;
    EXPECT_NO_THROW(kit::events::keyPressed('a'));
    EXPECT_NO_THROW(kit::events::keyReleased(127));
    EXPECT_NO_THROW(kit::events::mouseMoved(1, 2));
    EXPECT_NO_THROW(kit::events::mouseDragged(1, 2, 0));
    EXPECT_NO_THROW(kit::events::mousePressed(1, 2, 0));
    EXPECT_NO_THROW(kit::events::mouseReleased(1, 2, 0));
    EXPECT_NO_THROW(kit::events::mouseEntered(1, 2));
    EXPECT_NO_THROW(kit::events::mouseExited(1, 2));
    EXPECT_NO_THROW(kit::events::windowResized(640, 480));
    const char* const paths[] = {"/tmp/a.png"};
    EXPECT_NO_THROW(kit::events::filesDropped(paths, 1, 3, 4));
    EXPECT_EQ(kit::context().windowWidth, 640) << "the kit's own part of a resize is done all the same";
    // Escape still ends the loop though its handler failed.
    EXPECT_NO_THROW(kit::events::keyPressed(27));
    EXPECT_TRUE(kit::context().stopRequested);
    kit::context().app = &app;
}

// A frame whose draw list cannot grow is not shown; the sketch's own step stands, and the next
// frame with memory is whole.
TEST_F(OutOfMemoryTest, AFrameWhoseDrawListCannotGrowIsNotShown) {
    fillToCapacity(10);
    ASSERT_TRUE(kit::advanceFrame(app));
    const size_t shapes = kit::context().frame.shapes.size();
    // A circle is a line and two discs: press until the list has no room for the next frame.
    const size_t glyphs = shapes - (3 * app.circles.size() - 1);
    while (glyphs + 3 * app.circles.size() - 1 <= kit::context().frame.shapes.capacity())
        kit::events::mousePressed(300, 300, 0);
    const std::vector<MyCircle> pressed = app.circles;
    bool shown = true;
    {
        OutOfMemory out;
        EXPECT_NO_THROW(shown = kit::advanceFrame(app));
    }
    EXPECT_FALSE(shown) << "a frame cut short was handed on to be drawn";
    EXPECT_EQ(app.circles.size(), pressed.size());
    EXPECT_NE(app.circles[0].phase, pressed[0].phase) << "the sketch did not step";
    ASSERT_TRUE(kit::advanceFrame(app));
    EXPECT_GT(kit::context().frame.shapes.size(), shapes);
    // Help text, then a line before every circle but the first, then its two discs.
    size_t discs = 0;
    for (const kit::Shape& s : kit::context().frame.shapes) discs += s.kind == kit::ShapeKind::Disc;
    EXPECT_EQ(discs, 2 * app.circles.size());
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
