// events.h: input from the platform to the application, each event through one delivery, and
// the pointers' buttons counted here so that every platform presses alike.
#include "core/events.h"

#include <new>

#include "core/context.h"
#include "kit.h"

namespace kit::events {

// What a handler could not store is dropped with the event that brought it: the sketch runs
// on with what it has.
template <class Handler>
static void deliver(Handler&& handler) {
    // With no app set the event goes nowhere, though the callers still keep their own state, such
    // as window size and held buttons.
    if (ofBaseApp* a = context().app) {
        try {
            handler(*a);
        } catch (const std::bad_alloc&) {
        }
    }
}

void keyPressed(int key) {
    deliver([&](ofBaseApp& a) { a.keyPressed(key); });
    // Set after delivery, so the handler sees Escape first and cannot prevent the stop.
    if (key == OF_KEY_ESC) context().stopRequested = true;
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
    // Stored first, so ofGetWidth and ofGetHeight already give the new size inside the handler.
    context().windowWidth = w;
    context().windowHeight = h;
    deliver([&](ofBaseApp& a) { a.windowResized(w, h); });
}
void filesDropped(const char* const* paths, int count, float x, float y) {
    // The list is filled inside the handler, so running out of memory there drops the whole event
    // and dragEvent is not called.
    deliver([&](ofBaseApp& a) {
        ofDragInfo info;
        for (int i = 0; i < count; ++i) info.files.emplace_back(paths[i]);
        info.x = x;
        info.y = y;
        a.dragEvent(info);
    });
}

static Context::Held* heldBy(int pointer) {
    // A free slot keeps its old pointer number, or the initial 0, so the number counts only while
    // buttons is nonzero.
    for (Context::Held& h : context().held)
        if (h.buttons && h.pointer == pointer) return &h;
    return nullptr;
}

void button(int button, bool down, int x, int y, int pointer) {
    // Each button is a bit of a 32-bit mask, and a shift by a negative count or by 32 is
    // undefined.
    if (button < 0 || button >= 32) return;
    const uint32_t bit = 1u << button;
    Context::Held* held = heldBy(pointer);
    if (down) {
        if (!held)
            for (Context::Held& h : context().held)
                if (!h.buttons) {
                    held = &h;
                    held->pointer = pointer;
                    break;
                }
        // With all kPointers slots taken the press is dropped; its release then finds no slot and
        // is ignored too.
        if (!held || (held->buttons & bit)) return;
        held->buttons |= bit;
        context().lastButton = button;
        mousePressed(x, y, button);
    } else if (held && (held->buttons & bit)) {
        // Cleared before the event, so anyButtonHeld is up to date in the handler; once no bit is
        // left the slot is free.
        held->buttons &= ~bit;
        mouseReleased(x, y, button);
    }
}

void pointerMoved(int x, int y, int pointer) {
    const Context& c = context();
    if (heldBy(pointer))
        mouseDragged(x, y, c.lastButton);
    else if (x >= 0 && y >= 0 && x < c.windowWidth && y < c.windowHeight)
        mouseMoved(x, y);
}

void pointerCancelled(int x, int y, int pointer) {
    Context::Held* held = heldBy(pointer);
    if (!held) return;
    const uint32_t buttons = held->buttons;
    // Emptied before any handler runs, hence the copy: a mask of 5 then releases button 0 and
    // button 2, in that order.
    held->buttons = 0;
    for (int b = 0; b < 32; ++b)
        if (buttons & (1u << b)) mouseReleased(x, y, b);
}

bool anyButtonHeld() {
    for (const Context::Held& h : context().held)
        if (h.buttons) return true;
    return false;
}

void buttonsLost() {
    // The application gets no mouseReleased for these, and a release arriving later is ignored.
    for (Context::Held& h : context().held) h.buttons = 0;
}

}  // namespace kit::events
