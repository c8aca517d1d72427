// What the Windows platform's files share: the window and its input state, how it is drawn.
// Internal to kit/windows; tests reach it through platform.h.
#pragma once

#include <windows.h>

#include <memory>

#include "core/band_pool.h"
#include "core/pacing.h"
#include "core/renderer_choice.h"
#include "windows/present_gdi.h"

namespace kit::windows {

struct Platform {
    HWND window = nullptr;
    HDC dc = nullptr;  // the window's own (CS_OWNDC), for as long as it lives
    bool pacing = true;
    FramePacer pacer;
    bool closeRequested = false;
    bool iconified = false;
    int buttonsDown = 0;  // bit per kit button
    int lastButton = 0;
    bool pointerInside = false;
    int pointerX = 0, pointerY = 0;  // as of the last mouse message
};
extern Platform platform;

// What draws the window and how its frames reach the screen.
struct Drawing {
    DrawPath path = DrawPath::Cpu;
    HGLRC gl = nullptr;        // the GPU path's
    gdi::Presenter presenter;  // the CPU path's
    std::unique_ptr<BandPool> pool;
};
extern Drawing drawing;

// input.cpp: the window's messages, to the kit's events.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace kit::windows
