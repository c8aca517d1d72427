// The Windows platform, on Win32 directly: the window, the frame loop, input and console
// events. ofSetupOpenGL and ofRunApp (loop.cpp) are built from these; tests drive them too.
// It picks the renderer before the window opens (core/renderer_choice.h): gl/render_gl2 in a
// WGL context, or core's rasterizer into a DIB section that present_gdi puts to the window.
// All drawing state is core's.
//
// One concern a file: window.cpp (opening, the renderer choice), gl_probe.cpp (what the
// system's OpenGL is), input.cpp (window messages to events), keys_win.cpp (the key table),
// loop.cpp (the frame), clock.cpp (the clock and the pacing sleep), console.cpp (console
// events, the console made for a double-clicked program), messages.cpp (one-line messages),
// dpi.cpp (the screen's density), cores.cpp, present_gdi.cpp.
//
// The rules it keeps, as the desktop does:
// - A frame is update, clear, draw, render, present, pace, pump messages: runFrame. While
//   Windows' own loop moves or sizes the window, a timer calls it (loop.cpp).
// - Per-monitor DPI aware (the exe's manifest): the window is 1024 x 768 units of 96 dpi, so
//   1536 x 1152 pixels at 150 %, the framebuffer is the screen's pixels, and frames are drawn
//   at that density (core/device_pixels.h), presses mapped back to units. At 100 % one unit
//   is one pixel and nothing is scaled.
// - A press lands where the pointer was when the button went down: the message's own position.
// - Keys come from the character the current layout gives the key, not from its position.
// - Frames are paced to the display's rate (core/pacing.h) with a high-resolution waitable
//   timer, and a minimised window is neither drawn nor presented.
// - Ctrl-C, Ctrl-Break and the console's close end the loop; any second one ends the process
//   (console.h). The window's close control ends the loop too. Each ends with status 0.
// - No display: one line on stderr and status 1. No usable OpenGL: the CPU draws.
//
// Not here: multiple windows, fullscreen toggling at run time, drag and drop, touch or
// gamepads.
#pragma once

#include <cstdint>
#include <string>

#include "core/renderer_choice.h"

class ofBaseApp;

namespace kit::windows {

// Opens the window, drawn by the renderer `path` asks for as far as the system allows; on the
// GPU path its GL context is made current. A fallback from the GPU is said in one line on
// stderr. False with a reason only when there is no window at all.
bool openWindow(int width, int height, bool fullscreen, std::string& whyNot, DrawPath path = DrawPath::Auto);
void closeWindow();
// The window's HWND.
void* nativeWindow();
// The DPI of the monitor the window is on, as the window last heard of it.
unsigned dpi();
// The renderer openWindow settled on: Gpu or Cpu.
DrawPath drawPath();
// On the CPU path, the frame as last drawn (0xAARRGGBB, top row first, `stride` pixels a row);
// nullptr on the GPU path and before the first frame.
const uint32_t* cpuFrame(int& width, int& height, int& stride);

// One pass of the loop: update, clear, draw, render, present, pace, deliver messages. A
// minimised or empty window is neither drawn nor presented; the rest goes on.
void runFrame(ofBaseApp& app);
// Escape, the close control or a console event.
bool loopShouldEnd();
// Frame pacing to the display's rate, on by default; tests that step frames turn it off.
void setPacing(bool on);

}  // namespace kit::windows
