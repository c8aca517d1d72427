// The Windows platform, on Win32 directly: the primitives core runs the window and the frame
// over. What it gives and lacks is core/platform.h's table. It picks no renderer itself: core
// chooses from what the probe learns (gl_probe.h), and the window is opened for gl/render_gl2
// in a WGL context, or for core's rasterizer's images, which present_gdi puts to the window
// through a DIB section.
//
// One concern a file: window.cpp (the window opened for GL or for CPU images, its sizes, the
// swap, the display's rate), present_gdi.cpp (the CPU images), gl_probe.cpp (what the
// system's OpenGL is), input.cpp (window messages to events, Windows' own loops, repaints),
// keys_win.cpp (the key table), clock.cpp (the clock and the pacing sleep), console.cpp
// (console events, the console made for a double-clicked program), messages.cpp (one-line
// messages), dpi.cpp (the screen's density), cores.cpp.
//
// How it keeps what the table says:
// - While Windows' own loop moves or sizes the window, a timer runs core's frames, which then
//   leave the messages to that loop (input.cpp).
// - Per-monitor DPI aware (the exe's manifest): the window is 1024 x 768 units of 96 dpi, so
//   1536 x 1152 pixels at 150 %, the framebuffer is the screen's pixels, and frames are drawn
//   at that density (core/device_pixels.h), presses mapped back to units. At 100 % one unit
//   is one pixel and nothing is scaled.
// - A press lands where the pointer was when the button went down: the message's own position.
#pragma once

namespace kit::windows {

// The window's HWND, nullptr before it opens and after it closes.
void* nativeWindow();
// The DPI of the monitor the window is on, as the window last heard of it.
unsigned dpi();

}  // namespace kit::windows
