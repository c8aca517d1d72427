/*
 * Keeps the one shared Context and the functions that work on it. Style calls change the current
 * style, and draw calls append shapes that copy it, so a later style change leaves recorded shapes
 * alone. A frame runs update, empties the list, then draws, so shapes recorded in update are
 * discarded. Raw pointer input goes through the held slots, which decide what mouse event, if any,
 * reaches the app.
 */
#include "core/context.h"

#include <algorithm>
#include <cmath>
#include <new>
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
    // Copied before draw runs: an ofBackground called in update shows in this frame, one called in
    // draw from the next.
    c.frame.background = c.style.background;
}

bool advanceFrame(ofBaseApp& app) {
    try {
        app.update();
        beginFrame();
        app.draw();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A plain cast rounds toward zero and would put -0.5 in unit 0; floor gives -1, outside the
// window.
int toWindowUnit(double v) { return static_cast<int>(std::floor(v)); }

// Clamps before narrowing, so 300 becomes 255 instead of wrapping to 44.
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

// The upper bound also keeps the value within the 16 bits that Shape::disc narrows it to.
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
    // y is the baseline, so the first row's cells start one ascent above it.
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

namespace kit::events {

// What a handler could not store is dropped with the event that brought it: the sketch runs
// on with what it has.
template <class Handler>
static void deliver(Handler&& handler) {
    // Without an app the event goes nowhere, though what the caller itself stores in the context
    // still holds.
    if (ofBaseApp* a = context().app) {
        try {
            handler(*a);
        } catch (const std::bad_alloc&) {
        }
    }
}

void keyPressed(int key) {
    deliver([&](ofBaseApp& a) { a.keyPressed(key); });
    // Comes after deliver, which swallows bad_alloc, so Escape still quits when the handler ran
    // out of memory.
    if (key == OF_KEY_ESC) context().quitRequested = true;
}
void keyReleased(int key) {
    deliver([&](ofBaseApp& a) { a.keyReleased(key); });
}
void mouseMoved(int x, int y) {
    deliver([&](ofBaseApp& a) { a.mouseMoved(x, y); });
}
void mouseDragged(int x, int y, int button) {
    deliver([&](ofBaseApp& a) { a.mouseDragged(x, y, button); });
}
void mousePressed(int x, int y, int button) {
    deliver([&](ofBaseApp& a) { a.mousePressed(x, y, button); });
}
void mouseReleased(int x, int y, int button) {
    deliver([&](ofBaseApp& a) { a.mouseReleased(x, y, button); });
}
void mouseEntered(int x, int y) {
    deliver([&](ofBaseApp& a) { a.mouseEntered(x, y); });
}
void mouseExited(int x, int y) {
    deliver([&](ofBaseApp& a) { a.mouseExited(x, y); });
}
void windowResized(int w, int h) {
    // Stored before delivery, so ofGetWidth and ofGetHeight already give the new size inside the
    // handler.
    context().windowWidth = w;
    context().windowHeight = h;
    deliver([&](ofBaseApp& a) { a.windowResized(w, h); });
}

// A slot counts only while it has a button down. Without that test pointer 0 would match every
// fresh slot, and a freed slot would still match its old pointer.
static Context::Held* heldBy(int pointer) {
    for (Context::Held& h : context().held)
        if (h.buttons && h.pointer == pointer) return &h;
    return nullptr;
}

void button(int button, bool down, int x, int y, int pointer) {
    // Held buttons are bits of a uint32_t, so a shift outside 0 to 31 would be undefined.
    if (button < 0 || button >= 32) return;
    const uint32_t bit = 1u << button;
    Context::Held* held = heldBy(pointer);
    if (down) {
        // A pointer's first press claims a free slot. With all of them taken, held stays null and
        // the press is dropped; its release then finds no slot and is dropped too.
        if (!held)
            for (Context::Held& h : context().held)
                if (!h.buttons) {
                    held = &h;
                    held->pointer = pointer;
                    break;
                }
        if (!held || (held->buttons & bit)) return;
        held->buttons |= bit;
        context().lastButton = button;
        mousePressed(x, y, button);
    } else if (held && (held->buttons & bit)) {
        // Cleared before the handler runs, so anyButtonHeld is already up to date there. Clearing
        // the last bit frees the slot.
        held->buttons &= ~bit;
        mouseReleased(x, y, button);
    }
}

void pointerMoved(int x, int y, int pointer) {
    // lastButton is shared by all pointers and is not changed by a release: after pressing 0,
    // pressing 2 and releasing 2, a drag still reports 2.
    const Context& c = context();
    if (heldBy(pointer))
        mouseDragged(x, y, c.lastButton);
    else if (x >= 0 && y >= 0 && x < c.windowWidth && y < c.windowHeight)
        mouseMoved(x, y);
}

void pointerCancelled(int x, int y, int pointer) {
    Context::Held* held = heldBy(pointer);
    if (!held) return;
    // The bits are copied and the slot freed before any handler runs. A value of 5 then gives two
    // releases, button 0 and button 2.
    const uint32_t buttons = held->buttons;
    held->buttons = 0;
    for (int b = 0; b < 32; ++b)
        if (buttons & (1u << b)) mouseReleased(x, y, b);
}

bool anyButtonHeld() {
    for (const Context::Held& h : context().held)
        if (h.buttons) return true;
    return false;
}

// Sends no mouseReleased; a release that arrives later after all finds no slot and is ignored.
void buttonsLost() {
    for (Context::Held& h : context().held) h.buttons = 0;
}

}  // namespace kit::events
