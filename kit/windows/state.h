// What the Windows platform's files share: the window and its input state, how it is drawn.
// Internal to kit/windows; tests reach it through platform.h.
#pragma once

#include <windows.h>

#include <memory>

#include "core/band_pool.h"
#include "core/draw_list.h"
#include "core/pacing.h"
#include "core/renderer_choice.h"
#include "windows/present_gdi.h"

namespace kit::windows {

struct Platform {
    HWND window = nullptr;
    HDC dc = nullptr;    // the window's own (CS_OWNDC), for as long as it lives
    bool ready = false;  // its renderer started: a repaint may draw
    bool pacing = true;
    FramePacer pacer;
    bool closeRequested = false;
    bool iconified = false;
    int buttonsDown = 0;  // bit per kit button
    int lastButton = 0;
    bool pointerInside = false;
    int pointerX = 0, pointerY = 0;  // in units, as of the last mouse message
    unsigned dpi = 96;               // of the monitor the window is on
    int modalLoops = 0;              // Windows' own loops holding the thread (moving, sizing, menus)
};
extern Platform platform;

// What draws the window and how its frames reach the screen.
struct Drawing {
    DrawPath path = DrawPath::Cpu;
    HGLRC gl = nullptr;        // the GPU path's
    gdi::Presenter presenter;  // the CPU path's
    std::unique_ptr<BandPool> pool;
    DrawList devicePixels;  // the CPU path's frame scaled to the screen's pixels
};
extern Drawing drawing;

// input.cpp: the window's messages, to the kit's events.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// loop.cpp: the frame as last recorded, drawn again at the window's size now and presented;
// what a repaint between frames shows.
void presentFrame();
// The client area in the screen's pixels.
void clientSize(int& width, int& height);
// The window's size in units, after its size or its DPI changed: a new size in units
// reaches the sketch as a resize.
void takeClientSize();

}  // namespace kit::windows
