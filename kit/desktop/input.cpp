// Input on the desktop: GLFW's callbacks to the kit's events, in the order they arrived.
// - A press lands where the pointer was when the button went down, in event order: queued
//   presses keep their own places, and a window that moved under a still pointer (X sends no
//   motion for that) shifts the pointer's window position by the move.
// - Keys come from the symbol the current layout gives the key (its keysym), not from the
//   key's position; GLFW's key token is only the fallback where no symbol is to be had.
//   Repeats are presses.
#include <GLFW/glfw3.h>

#include <new>

#include "core/context.h"
#include "core/events.h"
#include "core/run.h"
#include "desktop/keys.h"
#include "desktop/platform.h"
#include "desktop/state.h"
#include "kit.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/XKBlib.h>

namespace kit::desktop {

namespace {

// Positions reach handlers in whole window units; GLFW's are fractional.
void cursor(int& x, int& y) {
    double cx = 0, cy = 0;
    glfwGetCursorPos(desktop.window, &cx, &cy);
    x = toWindowUnit(cx);
    y = toWindowUnit(cy);
}

void onKey(GLFWwindow*, int key, int scancode, int action, int mods) {
    const int code = keyCode(layoutSymbol(scancode, mods), key, mods);
    if (code < 0) return;
    if (action == GLFW_RELEASE)
        events::keyReleased(code);
    else  // press or repeat
        events::keyPressed(code);
}

void onMouseButton(GLFWwindow*, int button, int action, int) {
    // Where the pointer was when the button went down, in event order: asking the server now
    // would give where it is a frame later. The position is seeded from the server when the
    // window opens, since GLFW's own stays (0, 0) until the pointer first moves.
    events::button(mouseButton(button), action == GLFW_PRESS, toWindowUnit(desktop.cursorX),
                   toWindowUnit(desktop.cursorY));
}

void onCursorPos(GLFWwindow*, double cx, double cy) {
    desktop.cursorX = cx;
    desktop.cursorY = cy;
    events::pointerMoved(toWindowUnit(cx), toWindowUnit(cy));
}

void onWindowPos(GLFWwindow*, int x, int y) {
    const double screenX = desktop.cursorX + desktop.windowX, screenY = desktop.cursorY + desktop.windowY;
    desktop.windowX = x;
    desktop.windowY = y;
    desktop.cursorX = screenX - x;
    desktop.cursorY = screenY - y;
    displayMayHaveChanged();  // perhaps onto another monitor
}

void onMonitor(GLFWmonitor*, int) { displayMayHaveChanged(); }

void onCursorEnter(GLFWwindow*, int entered) {
    int x, y;
    cursor(x, y);
    if (entered)
        events::mouseEntered(x, y);
    else
        events::mouseExited(x, y);
}

void onWindowSize(GLFWwindow*, int w, int h) { events::windowResized(w, h); }

void onIconify(GLFWwindow*, int iconified) { desktop.iconified = iconified; }

void onDrop(GLFWwindow*, int count, const char** paths) {
    try {
        ofDragInfo info;
        for (int i = 0; i < count; ++i) info.files.emplace_back(paths[i]);
        double cx = 0, cy = 0;
        glfwGetCursorPos(desktop.window, &cx, &cy);
        info.x = static_cast<float>(cx);
        info.y = static_cast<float>(cy);
        if (ofBaseApp* app = context().app) app->dragEvent(info);
    } catch (const std::bad_alloc&) {
        // a drop that cannot be held is dropped, as a press is (core/events)
    }
}

}  // namespace

void DesktopPlatform::pollEvents() { glfwPollEvents(); }

bool DesktopPlatform::stopRequested() {
    return pendingSignal() || (desktop.window && glfwWindowShouldClose(desktop.window));
}

void listenToInput(GLFWwindow* w) {
    glfwSetInputMode(w, GLFW_LOCK_KEY_MODS, GLFW_TRUE);  // caps lock reaches keyCode
    glfwSetKeyCallback(w, onKey);
    glfwSetMouseButtonCallback(w, onMouseButton);
    glfwSetCursorPosCallback(w, onCursorPos);
    glfwSetCursorEnterCallback(w, onCursorEnter);
    glfwSetWindowSizeCallback(w, onWindowSize);
    glfwSetWindowIconifyCallback(w, onIconify);
    glfwSetDropCallback(w, onDrop);
    // Seeded from the server once; from then on only events move them, in their order.
    glfwGetWindowPos(w, &desktop.windowX, &desktop.windowY);
    glfwSetWindowPosCallback(w, onWindowPos);
    glfwSetMonitorCallback(onMonitor);
    glfwGetCursorPos(w, &desktop.cursorX, &desktop.cursorY);
    desktop.iconified = glfwGetWindowAttrib(w, GLFW_ICONIFIED);
}

unsigned long layoutSymbol(int scancode, int mods) {
    Display* display = glfwGetX11Display();
    if (!display || scancode < 8 || scancode > 255) return NoSymbol;
    // GLFW's mods are the event's modifier state, bit for bit as it reads them; the group
    // it leaves out is asked of the server.
    unsigned state = 0;
    if (mods & GLFW_MOD_SHIFT) state |= ShiftMask;
    if (mods & GLFW_MOD_CONTROL) state |= ControlMask;
    if (mods & GLFW_MOD_ALT) state |= Mod1Mask;
    if (mods & GLFW_MOD_NUM_LOCK) state |= Mod2Mask;
    if (mods & GLFW_MOD_SUPER) state |= Mod4Mask;
    if (mods & GLFW_MOD_CAPS_LOCK) state |= LockMask;
    XkbStateRec xkb;
    const unsigned group = XkbGetState(display, XkbUseCoreKbd, &xkb) == Success ? xkb.group : 0;
    KeySym symbol = NoSymbol;
    unsigned consumed = 0;
    if (!XkbLookupKeySym(display, static_cast<KeyCode>(scancode), XkbBuildCoreState(state, group), &consumed,
                         &symbol))
        return NoSymbol;
    // Caps Lock that the key's type leaves to the client capitalises, as XLookupString does.
    if ((state & LockMask) && !(consumed & LockMask)) {
        KeySym lower, upper;
        XConvertCase(symbol, &lower, &upper);
        symbol = upper;
    }
    return symbol;
}

}  // namespace kit::desktop
