// The desktop platform, on GLFW: the primitives core runs the window and the frame over. Its
// X11 parts (KIT_X11) are used where GLFW runs on X11 and its Wayland parts (KIT_WAYLAND) where
// GLFW runs on Wayland, found at run time (native.h), so one binary runs on either GLFW
// library; elsewhere (macOS) it stands on GLFW and GL alone.
// What it gives and lacks on each is core/platform.h's table. It picks no renderer itself:
// core chooses from what the probe learns (gl_probe.h), and the window is opened for
// gl/render_gl2 in its context, or for core's rasterizer's images, which a presenter shows.
//
// One concern a file: window.cpp (the window opened for GL or for CPU images, its sizes, the
// swap, the display's rate), present_x11.cpp, present_wl.cpp and present_gl.cpp (the CPU
// images shown through X11, through wl_shm, or through a GL texture), native.cpp (GLFW's X11
// and Wayland handles, looked up at run time), wayland.cpp (the compositor's frame callbacks,
// its loss, libwayland's lines), gl_probe.cpp (what the display's OpenGL is, asked in a child
// process), input.cpp (callbacks to events, the stop request), keys_x11.cpp, keys_glfw.cpp,
// layout_x11.cpp and layout_glfw.cpp (the key tables, the current layout), clock.cpp (the
// clock and the pacing sleep), signals.cpp, cores.cpp (the cores the process may use),
// display_rate.cpp (the monitor a window is on), standard_streams.cpp (closed standard streams
// opened at start).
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
