// What the desktop platform's files share: the window, its input state, how CPU frames reach
// it, and the platform's class, whose primitives the files define between them. Internal to
// kit/desktop; tests reach it through platform.h.
#pragma once

#include <string>

#include "core/platform.h"
#include "gl/gl_platform.h"

// KIT_X11: the build puts CPU frames straight to X11 windows; without it, through GL.
#if KIT_X11
#include "desktop/present_x11.h"
#else
#include "desktop/present_gl.h"
#endif

struct GLFWwindow;

namespace kit::desktop {

#if KIT_X11
using CpuPresenter = x11::Presenter;
#else
using CpuPresenter = texture::Presenter;
#endif

// The window as GLFW has it, and what its callbacks last told.
struct Glfw {
    GLFWwindow* window = nullptr;
    bool started = false;  // glfwInit, for this window's life
    bool gl = false;       // the window has the GL renderer's context
    bool iconified = false;
    CpuPresenter presenter;  // the CPU path's
    // The pointer and the window's origin on the screen, as of the last event handled. X
    // reports no motion when the window moves under a still pointer, so a move shifts the
    // pointer's window position the other way: its place on the screen is what stayed.
    double cursorX = 0, cursorY = 0;
    int windowX = 0, windowY = 0;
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
    ImagePresenter& images() override { return glfw.presenter; }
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

}  // namespace kit::desktop
