// What the desktop platform's files share: the window, its input state, how CPU frames reach
// it, and the platform's class, whose primitives the files define between them. Internal to
// kit/desktop; tests reach it through platform.h.
#pragma once

#include <string>

#include "core/platform.h"
#include "gl/gl_platform.h"

// How CPU frames reach the window: straight to X11 or to Wayland where the build has it and
// GLFW runs on it, through the window's GL context anywhere else.
#include "desktop/present_gl.h"
#if KIT_X11
#include "desktop/present_x11.h"
#endif
#if KIT_WAYLAND
#include "desktop/present_wl.h"
#include "desktop/wayland.h"
#endif

struct GLFWwindow;

namespace kit::desktop {

// The window as GLFW has it, and what its callbacks last told.
struct Glfw {
    GLFWwindow* window = nullptr;
    bool started = false;  // glfwInit, for this window's life
    bool gl = false;       // the window has the GL renderer's context
    bool iconified = false;
    // The CPU path's presenters; `presenter` is the open one.
    ImagePresenter* presenter = nullptr;
    texture::Presenter texturePresenter;
#if KIT_X11
    x11::Presenter x11Presenter;
#endif
#if KIT_WAYLAND
    wl::Presenter wlPresenter;
    // The GPU path's on Wayland: a frame is shown once the compositor has asked for one.
    wl::FrameClock frameClock;
    bool withheld = false;  // the compositor did not ask within the wait: frames go unshown
#endif
    // The pointer and the window's origin on the screen, as of the last event handled. X
    // reports no motion when the window moves under a still pointer, so a move shifts the
    // pointer's window position the other way: its place on the screen is what stayed.
    double cursorX = 0, cursorY = 0;
    int windowX = 0, windowY = 0;
    // The window's size as its callbacks told it, the one before, and the one to go back to
    // when it is unmaximised; the poll that last resized it, counted.
    Size size, sizeBefore, restoredSize;
    long polls = 0, resizedInPoll = -1;
    bool restoreSize = false;  // to ask for restoredSize after this poll
    // Inside glfwPollEvents since pollStarted; running a frame from inside it.
    bool polling = false, framing = false;
    double pollStarted = 0;
};
extern Glfw glfw;

// GLFW's last error, as its callback gave it.
extern std::string lastGlfwError;

class DesktopPlatform final : public gl2::GlPlatform {
public:
    DesktopPlatform();
    // window.cpp
    void startProgram() override;
    DrawPath requestedPath() override;
    GlOffer probeGl(DrawPath requested) override;  // gl_probe.cpp
    bool probeForks() override;
    Opened openForGl(Size size, bool fullscreen, std::string& whyNot) override;
    bool openForCpu(Size size, bool fullscreen, const GlOffer& offer, std::string& whyNot) override;
    void close() override;
    void cannotOpen(const std::string& why) override;
    int cores() override;
    BandPool::AroundStart aroundThreadStart() override;
    Size windowSize() override;
    Size framebufferSize() override;
    bool showing() override;
    void swapBuffers() override;
    ImagePresenter& images() override { return *glfw.presenter; }
    int refreshRate() override;
    void say(const std::string& line) override;
    std::string programName() override;
    // input.cpp
    void pollEvents() override;
    bool stopRequested() override;
    // clock.cpp
    double now() override;
    void sleepUntil(double deadline) override;
};

// input.cpp: the window's input callbacks, from the cursor position the window opened with.
void listenToInput(GLFWwindow* window);
// window.cpp: GLFW started for the window, once for its life; false with why where it cannot.
bool startGlfw(std::string& whyNot);

}  // namespace kit::desktop
