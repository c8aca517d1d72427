// Input on the desktop: GLFW's callbacks to the kit's events, in the order they arrived.
// - A press lands where the pointer was when the button went down, in event order: queued
//   presses keep their own places, and a window that moved under a still pointer (X sends no
//   motion for that) shifts the pointer's window position by the move.
// - Keys come from what the current layout gives the key, not from the key's position
//   (layout_x11.cpp, layout_glfw.cpp). Repeats are presses.
#include <GLFW/glfw3.h>

#include <cstdlib>

#include "core/context.h"
#include "core/events.h"
#include "core/run.h"
#include "desktop/clock.h"
#include "desktop/keys.h"
#include "desktop/native.h"
#include "desktop/platform.h"
#include "desktop/state.h"

namespace kit::desktop {

namespace {

// Positions reach handlers in whole window units; GLFW's are fractional.
void cursor(int& x, int& y) {
    double cx = 0, cy = 0;
    glfwGetCursorPos(glfw.window, &cx, &cy);
    x = toWindowUnit(cx);
    y = toWindowUnit(cy);
}

void onKey(GLFWwindow*, int key, int scancode, int action, int mods) {
    const int code = layoutKeyCode(key, scancode, mods);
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
    events::button(mouseButton(button), action == GLFW_PRESS, toWindowUnit(glfw.cursorX),
                   toWindowUnit(glfw.cursorY));
}

void onCursorPos(GLFWwindow*, double cx, double cy) {
    glfw.cursorX = cx;
    glfw.cursorY = cy;
    events::pointerMoved(toWindowUnit(cx), toWindowUnit(cy));
}

void onWindowPos(GLFWwindow*, int x, int y) {
    const double screenX = glfw.cursorX + glfw.windowX, screenY = glfw.cursorY + glfw.windowY;
    glfw.windowX = x;
    glfw.windowY = y;
    glfw.cursorX = screenX - x;
    glfw.cursorY = screenY - y;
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

void onWindowSize(GLFWwindow*, int w, int h) {
    glfw.sizeBefore = glfw.size;
    glfw.size = {w, h};
    glfw.resizedInPoll = glfw.polls;
    events::windowResized(w, h);
}

// xdg-shell leaves a window's size after unmaximising to the client, and GLFW 3.3 keeps the
// maximised one: the size the window had before is asked for again, unless the compositor
// gave one with the change. A size that came in the same poll as the maximise came with it.
// Asked for once the poll is over: inside GLFW's handling of the change it would be undone.
void onMaximize(GLFWwindow*, int maximized) {
    if (windowSystem() != WindowSystem::Wayland) return;
    if (maximized)
        glfw.restoredSize = glfw.resizedInPoll == glfw.polls ? glfw.sizeBefore : glfw.size;
    else
        glfw.restoreSize = glfw.resizedInPoll != glfw.polls && glfw.restoredSize.width > 0;
}

void restoreSize() {
    if (!glfw.restoreSize) return;
    glfw.restoreSize = false;
    glfwSetWindowSize(glfw.window, glfw.restoredSize.width, glfw.restoredSize.height);
    Size s;
    glfwGetWindowSize(glfw.window, &s.width, &s.height);
    if (s.width != glfw.size.width || s.height != glfw.size.height)
        onWindowSize(glfw.window, s.width, s.height);
}

void onIconify(GLFWwindow*, int iconified) { glfw.iconified = iconified; }

void onDrop(GLFWwindow*, int count, const char** paths) {
    double cx = 0, cy = 0;
    glfwGetCursorPos(glfw.window, &cx, &cy);
    events::filesDropped(paths, count, static_cast<float>(cx), static_cast<float>(cy));
}

#if defined(__APPLE__)
// Cocoa's live resize holds glfwPollEvents for as long as the window's edge is dragged, and
// GLFW calls this at each of its steps: frames go on from here, as they do from Windows' own
// size loop, once the poll has held the loop for a frame's time. Their own poll is the one
// that is holding them.
void onRefresh(GLFWwindow*) {
    constexpr double kFrameTime = 1.0 / 60;
    ofBaseApp* app = context().app;
    if (!glfw.polling || glfw.framing || !app || kit::stopRequested() ||
        now() - glfw.pollStarted < kFrameTime)
        return;
    glfw.framing = true;
    runFrame(*app);
    glfw.framing = false;
    glfw.pollStarted = now();
}
#endif

// A compositor gone, or one that dropped this client, is said as X11's loss is, with status 1,
// where GLFW would only ask the window to close. At once: taking GLFW and the driver down over
// a dead connection could only add lines of theirs.
void endIfDisplayLost() {
#if KIT_WAYLAND
    std::string why;
    if (wl::connectionLost(waylandDisplay(), why)) {
        report("the display's connection was lost: " + why);
        std::_Exit(1);
    }
#endif
}

}  // namespace

void DesktopPlatform::pollEvents() {
    if (glfw.framing) return;  // a frame run from inside the poll (onRefresh)
    ++glfw.polls;
    glfw.polling = true;
    glfw.pollStarted = now();
    glfwPollEvents();
    glfw.polling = false;
    restoreSize();
    endIfDisplayLost();
}

bool DesktopPlatform::stopRequested() {
    return pendingSignal() || (glfw.window && glfwWindowShouldClose(glfw.window));
}

void listenToInput(GLFWwindow* w) {
    glfwSetInputMode(w, GLFW_LOCK_KEY_MODS, GLFW_TRUE);  // caps lock reaches keyCode
    glfwSetKeyCallback(w, onKey);
    glfwSetMouseButtonCallback(w, onMouseButton);
    glfwSetCursorPosCallback(w, onCursorPos);
    glfwSetCursorEnterCallback(w, onCursorEnter);
    glfwSetWindowSizeCallback(w, onWindowSize);
    glfwGetWindowSize(w, &glfw.size.width, &glfw.size.height);
    glfw.sizeBefore = glfw.restoredSize = glfw.size;
    glfwSetWindowMaximizeCallback(w, onMaximize);
    glfwSetWindowIconifyCallback(w, onIconify);
    glfwSetDropCallback(w, onDrop);
#if defined(__APPLE__)
    glfwSetWindowRefreshCallback(w, onRefresh);
#endif
    // Seeded from the server once; from then on only events move them, in their order.
    glfwGetWindowPos(w, &glfw.windowX, &glfw.windowY);
    glfwSetWindowPosCallback(w, onWindowPos);
    glfwSetMonitorCallback(onMonitor);
    glfwGetCursorPos(w, &glfw.cursorX, &glfw.cursorY);
    glfw.iconified = glfwGetWindowAttrib(w, GLFW_ICONIFIED);
}

}  // namespace kit::desktop
