// The GLFW platform layer: the window, its context, the frame loop, input and signals.
// ofSetupOpenGL and ofRunApp are built from these; tests drive them one frame at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "renderer_choice.h"

class ofBaseApp;
struct GLFWwindow;

namespace kit {
class BandPool;
}

namespace kit::glfw {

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

// The CPU path's band pool of `threads`: its threads block the termination signals, so those
// always reach the thread that runs the loop.
std::unique_ptr<BandPool> makeBandPool(int threads);

// One pass of the loop: update, clear, draw, present, pace, deliver events. beforePresent, if
// given, runs once the frame is drawn and before it is shown, with the frame's pixels still
// readable from the back buffer (from cpuFrame on the CPU path). A minimised or empty window
// is neither drawn nor presented, and beforePresent does not run; the rest goes on.
void runFrame(ofBaseApp& app, const std::function<void()>& beforePresent = {});
// Escape, the close control or a termination signal.
bool loopShouldEnd();

// Frame pacing to the display's rate, on by default; tests that step frames turn it off.
void setPacing(bool on);

// Termination signals only raise a flag that the loop reads; a second one takes the
// default action.
void installSignalHandlers();
int pendingSignal();
void clearPendingSignal();

// Keys reach the application as the symbol they give under the current layout, not as the
// place on the keyboard GLFW's key token names: Backspace 127, Delete 8, Escape 27, Enter 13,
// Tab 9, printable keys (the keypad's too) as their Latin-1 characters, the rest as 256 + the
// GLFW key of that name. -1 for none.
//
// The X keysym that a key (GLFW's scancode, the X keycode) gives with GLFW's modifier bits in
// the current group; 0 (NoSymbol) where there is none to be had, as off X.
unsigned long layoutSymbol(int scancode, int mods);
// The kit code of an X keysym; -1 for a symbol without one.
int keySymbolCode(unsigned long symbol);
// The code for a key event: from its symbol; without a symbol, from the GLFW key token; with
// a symbol that has no code, 256 + the token.
int keyCode(unsigned long symbol, int glfwKey, int mods);
// GLFW key and modifier bits to a code as the US layout gives it, for where no symbol is to
// be had.
int keyCode(int glfwKey, int mods);
// GLFW mouse button to the kit's: left 0, middle 1, right 2, others as GLFW numbers them.
int mouseButton(int glfwButton);

}  // namespace kit::glfw
