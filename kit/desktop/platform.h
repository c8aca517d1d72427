// The desktop platform, on GLFW and X11: the window, the frame loop, input and signals.
// ofSetupOpenGL and ofRunApp (loop.cpp) are built from these; tests drive them one frame at a
// time. It picks the renderer before the window opens (core/renderer_choice.h): gl/render_gl2
// in the window's context, or core's rasterizer into an image that present_x11 puts to the
// window. All drawing state is core's.
//
// One concern a file: window.cpp (opening, the renderer choice), gl_probe.cpp (what the
// display's OpenGL is), input.cpp (callbacks to events), keys_x11.cpp and keys_glfw.cpp (the
// key tables), loop.cpp (the frame), clock.cpp, signals.cpp, present_x11.cpp.
//
// The rules it keeps:
// - A frame is update, clear, draw, render, present, pace, poll events: runFrame.
// - A press lands where the pointer was when the button went down, in event order.
// - Keys come from the symbol the current layout gives the key, not from its position.
// - Frames are paced to the display's rate whatever the present does (core/pacing.h), and a
//   minimised window is neither drawn nor presented.
// - The first termination signal ends the loop; any second one ends the process (signals.h).
// - No display: one line on stderr and status 1. No usable OpenGL: the CPU draws.
//
// Not here: multiple windows, fullscreen toggling at run time, touch or gamepads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/renderer_choice.h"
#include "desktop/keys.h"
#include "desktop/signals.h"

class ofBaseApp;
struct GLFWwindow;

namespace kit::desktop {

// Opens the window, drawn by the renderer `path` asks for as far as the display allows (see
// renderer_choice.h); on the GPU path its context is made current. A fallback from the GPU is
// said in one line on stderr. False with a reason only when there is no window at all.
// Gpu by default, for callers that draw with GL themselves; the program asks for Auto.
bool openWindow(int width, int height, bool fullscreen, std::string& whyNot, DrawPath path = DrawPath::Gpu);
void closeWindow();
GLFWwindow* window();
// The renderer openWindow settled on: Gpu or Cpu.
DrawPath drawPath();
// On the CPU path, the frame as last drawn (0xAARRGGBB, top row first, `stride` pixels a row);
// nullptr on the GPU path and before the first frame.
const uint32_t* cpuFrame(int& width, int& height, int& stride);

// One pass of the loop: update, clear, draw, present, pace, deliver events. beforePresent, if
// given, runs once the frame is drawn and before it is shown, with the frame's pixels still
// readable from the back buffer (from cpuFrame on the CPU path). A minimised or empty window
// is neither drawn nor presented, and beforePresent does not run; the rest goes on.
void runFrame(ofBaseApp& app, const std::function<void()>& beforePresent = {});
// Escape, the close control or a termination signal.
bool loopShouldEnd();

// Frame pacing to the display's rate, on by default; tests that step frames turn it off.
void setPacing(bool on);

// The X keysym that a key (GLFW's scancode, the X keycode) gives with GLFW's modifier bits in
// the current group; 0 (NoSymbol) where there is none to be had, as off X.
unsigned long layoutSymbol(int scancode, int mods);

}  // namespace kit::desktop
