// The kit's state (context.h), the sketch's part of a frame, and kit.h's drawing calls, which
// append to the frame's draw list. Input is events.cpp's.
#include "core/context.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>

#include "core/font.h"
#include "kit.h"

namespace kit {

Context& context() {
    static Context c;
    return c;
}

// Assigns in place, so references already taken from context() stay valid; window size, held
// buttons and a pending stop are reset too.
void resetContext() { context() = Context{}; }

void beginFrame() {
    Context& c = context();
    // clear() keeps the vector's storage, so later frames of similar size append without
    // allocating.
    c.frame.shapes.clear();
    c.frame.background = c.style.background;
}

bool advanceFrame(ofBaseApp& app) {
    try {
        // update runs before the list is emptied: shapes it draws are discarded, while a
        // background it sets shows in this frame. One set in draw waits for the next.
        app.update();
        beginFrame();
        app.draw();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A bare cast would turn -0.5 into 0 and put a point left of the window inside it; floor gives -1.
int toWindowUnit(double v) { return static_cast<int>(std::floor(v)); }

// Clamped before narrowing: 300 gives 255, where the cast alone would wrap to 44.
static uint8_t channel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace kit

using kit::context;

const ofColor ofColor::white(255);
const ofColor ofColor::black(0);

ofColor::ofColor(int gray, int alpha) : ofColor(gray, gray, gray, alpha) {}
ofColor::ofColor(int red, int green, int blue, int alpha)
    : r(kit::channel(red)), g(kit::channel(green)), b(kit::channel(blue)), a(kit::channel(alpha)) {}

int ofGetWidth() { return context().windowWidth; }
int ofGetHeight() { return context().windowHeight; }

void ofBackground(int gray, int alpha) {
    const uint8_t v = kit::channel(gray);
    context().style.background = {v, v, v, kit::channel(alpha)};
}

// The upper limit also keeps the count within the 16 bits Shape::disc narrows it to.
void ofSetCircleResolution(int resolution) {
    // Fewer than three sides encloses nothing.
    context().style.circleResolution = std::clamp(resolution, 3, 4096);
}

void ofSetColor(int r, int g, int b, int a) {
    context().style.color = {kit::channel(r), kit::channel(g), kit::channel(b), kit::channel(a)};
}

// The colour's own alpha is not read; `a` takes its place.
void ofSetColor(const ofColor& color, int a) { ofSetColor(color.r, color.g, color.b, a); }

void ofDrawCircle(float x, float y, float radius) {
    kit::Context& c = context();
    c.frame.shapes.push_back(kit::Shape::disc(c.style.color, c.style.circleResolution, x, y, radius));
}

void ofDrawLine(float x1, float y1, float x2, float y2) {
    kit::Context& c = context();
    c.frame.shapes.push_back(kit::Shape::line(c.style.color, x1, y1, x2, y2));
}

namespace kit {

static void drawText(std::string_view text, float x, float y) {
    kit::Context& c = context();
    const kit::FontFace& f = kit::kFont;
    // y is the baseline and a glyph shape is placed by its cell's top, hence the ascent taken off.
    float penX = x, top = y - f.ascent;
    for (char ch : text) {
        if (ch == '\n') {
            penX = x;
            top += f.height;
            continue;
        }
        // A space adds no shape but still moves the pen.
        if (ch != ' ') c.frame.shapes.push_back(kit::Shape::text(c.style.color, ch, penX, top));
        penX += f.width;
    }
}

}  // namespace kit

void ofDrawBitmapString(const std::string& text, float x, float y) { kit::drawText(text, x, y); }

// A literal would otherwise become a std::string, allocated anew every frame.
void ofDrawBitmapString(const char* text, float x, float y) { kit::drawText(text ? text : "", x, y); }
