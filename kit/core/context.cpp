#include "core/context.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/events.h"
#include "core/font.h"
#include "kit.h"

namespace kit {

Context& context() {
    static Context c;
    return c;
}

void resetContext() { context() = Context{}; }

void beginFrame() {
    Context& c = context();
    c.frame.shapes.clear();
    c.frame.background = c.style.background;
}

void advanceFrame(ofBaseApp& app) {
    app.update();
    beginFrame();
    app.draw();
}

int toWindowUnit(double v) { return static_cast<int>(std::floor(v)); }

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

void ofSetCircleResolution(int resolution) {
    // Fewer than three sides encloses nothing.
    context().style.circleResolution = std::clamp(resolution, 3, 4096);
}

void ofSetColor(int r, int g, int b, int a) {
    context().style.color = {kit::channel(r), kit::channel(g), kit::channel(b), kit::channel(a)};
}

void ofSetColor(const ofColor& color, int a) { ofSetColor(color.r, color.g, color.b, a); }

void ofDrawCircle(float x, float y, float radius) {
    kit::Context& c = context();
    c.frame.shapes.push_back({kit::ShapeKind::Disc, c.style.color,
                              static_cast<uint16_t>(c.style.circleResolution), 0, x, y, radius, 0});
}

void ofDrawLine(float x1, float y1, float x2, float y2) {
    kit::Context& c = context();
    c.frame.shapes.push_back({kit::ShapeKind::Line, c.style.color, 0, 0, x1, y1, x2, y2});
}

namespace kit {

static void drawText(std::string_view text, float x, float y) {
    kit::Context& c = context();
    const kit::FontFace& f = kit::kFont;
    float penX = x, top = y - f.ascent;
    for (char ch : text) {
        if (ch == '\n') {
            penX = x;
            top += f.height;
            continue;
        }
        if (ch != ' ')
            c.frame.shapes.push_back({kit::ShapeKind::Glyph, c.style.color, 0, ch, penX, top, 0, 0});
        penX += f.width;
    }
}

}  // namespace kit

void ofDrawBitmapString(const std::string& text, float x, float y) { kit::drawText(text, x, y); }

// A literal would otherwise become a std::string, allocated anew every frame.
void ofDrawBitmapString(const char* text, float x, float y) { kit::drawText(text ? text : "", x, y); }

namespace kit::events {

static ofBaseApp* app() { return context().app; }

void keyPressed(int key) {
    if (ofBaseApp* a = app()) a->keyPressed(key);
    if (key == OF_KEY_ESC) context().quitRequested = true;
}
void keyReleased(int key) {
    if (ofBaseApp* a = app()) a->keyReleased(key);
}
void mouseMoved(int x, int y) {
    if (ofBaseApp* a = app()) a->mouseMoved(x, y);
}
void mouseDragged(int x, int y, int button) {
    if (ofBaseApp* a = app()) a->mouseDragged(x, y, button);
}
void mousePressed(int x, int y, int button) {
    if (ofBaseApp* a = app()) a->mousePressed(x, y, button);
}
void mouseReleased(int x, int y, int button) {
    if (ofBaseApp* a = app()) a->mouseReleased(x, y, button);
}
void mouseEntered(int x, int y) {
    if (ofBaseApp* a = app()) a->mouseEntered(x, y);
}
void mouseExited(int x, int y) {
    if (ofBaseApp* a = app()) a->mouseExited(x, y);
}
void windowResized(int w, int h) {
    context().windowWidth = w;
    context().windowHeight = h;
    if (ofBaseApp* a = app()) a->windowResized(w, h);
}

}  // namespace kit::events
