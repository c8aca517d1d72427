// The desktop platform, on GLFW and X11: the primitives core runs the window and the frame
// over (core/platform.h, core/run.h). It picks no renderer itself: core chooses from what the
// probe learns (gl_probe.h), and the window is opened for gl/render_gl2 in its context, or for
// core's rasterizer's images, which present_x11 puts to the window.
//
// One concern a file: window.cpp (the window opened for GL or for CPU images, its sizes, the
// swap and the present, the display's rate), gl_probe.cpp (what the display's OpenGL is, asked
// in a child process), input.cpp (callbacks to events, the stop request), keys_x11.cpp and
// keys_glfw.cpp (the key tables), clock.cpp (the clock and the pacing sleep), signals.cpp,
// present_x11.cpp, cores.cpp (the cores the process may use), display_rate.cpp (the monitor a
// window is on), standard_streams.cpp (closed standard streams opened at start).
//
// The rules it keeps:
// - A press lands where the pointer was when the button went down, in event order.
// - Keys come from the symbol the current layout gives the key, not from its position.
// - The first termination signal ends the loop; any second one ends the process (signals.h).
// - No display: one line on stderr and status 1. No usable OpenGL: the CPU draws.
//
// Not here: multiple windows, fullscreen toggling at run time, touch or gamepads.
#pragma once

#include "desktop/keys.h"
#include "desktop/signals.h"

struct GLFWwindow;

namespace kit::desktop {

// The open window, nullptr before it opens and after it closes.
GLFWwindow* window();

// The X keysym that a key (GLFW's scancode, the X keycode) gives with GLFW's modifier bits in
// the current group; 0 (NoSymbol) where there is none to be had, as off X.
unsigned long layoutSymbol(int scancode, int mods);

}  // namespace kit::desktop
