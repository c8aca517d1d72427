// What the Windows platform's files share: the window, its input state, how CPU frames reach
// it, and the platform's class, whose primitives the files define between them. Internal to
// kit/windows; tests reach it through platform.h.
#pragma once

#include <windows.h>

#include <string>

#include "core/platform.h"
#include "windows/present_gdi.h"

namespace kit::windows {

struct Win32 {
    HWND window = nullptr;
    HDC dc = nullptr;          // the window's own (CS_OWNDC), for as long as it lives
    HGLRC gl = nullptr;        // the GPU path's
    gdi::Presenter presenter;  // the CPU path's
    bool closeRequested = false;
    bool iconified = false;
    bool pointerInside = false;
    int pointerX = 0, pointerY = 0;  // in units, as of the last mouse message
    unsigned dpi = 96;               // of the monitor the window is on
    int modalLoops = 0;              // Windows' own loops holding the thread (moving, sizing, menus)
};
extern Win32 win32;

class WindowsPlatform final : public Platform {
public:
    WindowsPlatform();
    // window.cpp
    void startProgram() override;
    DrawPath requestedPath() override;
    GlOffer probeGl(DrawPath requested) override;
    Opened openForGl(Size size, bool fullscreen, std::string& whyNot) override;
    bool openForCpu(Size size, bool fullscreen, std::string& whyNot) override;
    void close() override;
    void cannotOpen(const std::string& why) override;
    int cores() override;
    Size windowSize() override;
    Size framebufferSize() override;
    bool showing() override;
    void drawWithGl(const DrawList& list, Size framebuffer, Size window) override;
    void swapBuffers() override;
    uint32_t* cpuImage(Size framebuffer, int& stride) override;
    void presentImage() override;
    const uint32_t* lastCpuImage(Size& size, int& stride) override;
    int refreshRate() override;
    void say(const std::string& line) override;
    std::string programName() override;
    double now() override;
    void sleepUntil(double deadline) override;
    // input.cpp
    void pollEvents() override;
    bool stopRequested() override;
};

// input.cpp: the window's messages, to the kit's events.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// window.cpp: the client area in the screen's pixels; and the window's size in units after
// its size or its DPI changed, a new size reaching the sketch as a resize.
void clientSize(int& width, int& height);
void takeClientSize();

}  // namespace kit::windows
