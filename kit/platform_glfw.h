// The GLFW platform layer: the window, its context, the frame loop, input and signals.
// ofSetupOpenGL and ofRunApp are built from these; tests drive them one frame at a time.
#pragma once

#include <functional>
#include <string>

class ofBaseApp;
struct GLFWwindow;

namespace kit::glfw {

// Opens the window and makes its context current; false with a reason when it cannot.
bool openWindow(int width, int height, bool fullscreen, std::string& whyNot);
void closeWindow();
GLFWwindow* window();

// One pass of the loop: update, clear, draw, present, pace, deliver events. beforePresent, if
// given, runs once the frame is drawn and before it is shown, with the frame's pixels still
// readable from the back buffer.
void runFrame(ofBaseApp& app, const std::function<void()>& beforePresent = {});
// Escape, the close control or a termination signal.
bool loopShouldEnd();

// Frame pacing for displays whose swap does not wait for vertical sync; on by default.
void setPacing(bool on);

// Termination signals only raise a flag that the loop reads; a second one takes the
// default action.
void installSignalHandlers();
int pendingSignal();
void clearPendingSignal();

// GLFW key and modifier bits to the code the application receives; -1 for none.
int keyCode(int glfwKey, int mods);
// GLFW mouse button to the kit's: left 0, middle 1, right 2, others as GLFW numbers them.
int mouseButton(int glfwButton);

}  // namespace kit::glfw
