// What the Windows platform's files share: the window, its input state, how CPU frames reach
// it. Internal to kit/windows; tests reach it through platform.h.
#pragma once

#include <windows.h>

#include <string>

#include "windows/present_gdi.h"

namespace kit::windows {

struct Win32 {
    HWND window = nullptr;
    HDC dc = nullptr;            // the window's own (CS_OWNDC), for as long as it lives
    HGLRC gl = nullptr;          // the GPU path's
    gdi::Presenter presenter;    // the CPU path's
    bool stopRequested = false;  // by the close control
    bool iconified = false;
    bool pointerInside = false;
    int pointerX = 0, pointerY = 0;  // in units, as of the last mouse message
    unsigned dpi = 96;               // of the monitor the window is on
    int modalLoops = 0;              // Windows' own loops holding the thread (moving, sizing, menus)
};
extern Win32 win32;

// input.cpp: the messages that have arrived, to the kit's events, unless Windows' own loop is
// the one to take them.
void pumpMessages();

// input.cpp: the window's messages, to the kit's events.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// window.cpp: the client area in the screen's pixels; and the window's size in units after
// its size or its DPI changed, a new size reaching the sketch as a resize.
void clientSize(int& width, int& height);
void takeClientSize();

}  // namespace kit::windows
