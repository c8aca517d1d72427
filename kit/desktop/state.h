// What the desktop platform's files share: the window and its input state, how it is drawn.
// Internal to kit/desktop; tests reach it through platform.h.
#pragma once

#include <memory>
#include <string>

#include "core/band_pool.h"
#include "core/pacing.h"
#include "core/renderer_choice.h"
#include "desktop/present_x11.h"

struct GLFWwindow;

namespace kit::desktop {

struct Platform {
    GLFWwindow* window = nullptr;
    bool pacing = true;
    FramePacer pacer;
    int buttonsDown = 0;
    int lastButton = 0;
    // The pointer and the window's origin on the screen, as of the last event handled. X
    // reports no motion when the window moves under a still pointer, so a move shifts the
    // pointer's window position the other way: its place on the screen is what stayed.
    double cursorX = 0, cursorY = 0;
    int windowX = 0, windowY = 0;
    // The display's rate is read again each second, and at once after the window moved or a
    // monitor came or went: a mode change sends the window nothing.
    double rateReadAt = 0;
    bool rateStale = false;
};
extern Platform platform;

// What draws the window and how its frames reach the screen.
struct Drawing {
    DrawPath path = DrawPath::Gpu;
    bool iconified = false;
    x11::Presenter presenter;  // the CPU path's
    std::unique_ptr<BandPool> pool;
};
extern Drawing drawing;

// GLFW's last error, as its callback gave it.
extern std::string lastGlfwError;

// input.cpp: the window's input callbacks, from the cursor position the window opened with.
void listenToInput(GLFWwindow* window);

// window.cpp: the refresh rate, in Hz, of the monitor the window is on, as it reports it.
int displayRate();

}  // namespace kit::desktop
