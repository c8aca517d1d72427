// Input on Windows: the window's messages to the kit's events, in the order they arrive.
// - A press lands where the pointer was when the button went down: the position the message
//   carries, not where the pointer is when it is handled.
// - Keys come from the character the current layout gives them (ToUnicodeEx with the
//   thread's keyboard layout and the key state as of the message), through the key table;
//   repeats are presses.
// - Positions and sizes come in the screen's pixels and reach the sketch in units
//   (windows/dpi.h); moving to a monitor of another DPI takes the size Windows suggests there.
// - The close control asks the loop to end; minimising stops drawing.
// - Windows' own loops for moving and sizing the window (and its menus) hold the thread from
//   the press on the title bar or a border to the release, and no message of ours returns
//   meanwhile. Frames go on there from a timer that Windows' loop delivers (WM_TIMER), each
//   core's frame, which then leaves the messages to that loop. The frame stays on the thread
//   that owns the window, rather than going to a thread of its own: the sketch's handlers,
//   the draw list and a GL context then stay on one thread, as on every other platform, with
//   no locks between input and the frame.
// - A resize, and a repaint between frames, draw the last frame at the window's size now, so
//   that the part a resize uncovers shows the sketch's background at once, never what was
//   there before (the frame's border at the size before, under Wine).
#include <windows.h>
#include <windowsx.h>

#include "core/context.h"
#include "core/device_pixels.h"
#include "core/events.h"
#include "core/run.h"
#include "kit.h"
#include "windows/console.h"
#include "windows/dpi.h"
#include "windows/keys.h"
#include "windows/platform.h"
#include "windows/state.h"

namespace kit::windows {

namespace {

bool printable(int c) { return c >= 0x20 && c != 0x7f; }

// What the layout gives the key with the modifiers as they were, or, where that is a control
// character (Ctrl+M gives a carriage return), with Ctrl and Alt left out: the desktop gives
// 'm' for Ctrl+M. AltGr, which Windows reports as Ctrl+Alt, is kept in the first try.
int layoutCharacter(UINT vk, UINT scan) {
    BYTE state[256];
    if (!GetKeyboardState(state)) return -1;
    const HKL layout = GetKeyboardLayout(0);
    // Flag 4: leave the layout's dead-key state as it is, for the key that follows.
    const auto character = [&](const BYTE* s) {
        wchar_t text[8];
        const int n = ToUnicodeEx(vk, scan, s, text, 8, 4, layout);
        return n == 1 ? static_cast<int>(text[0]) : -1;
    };
    const int c = character(state);
    if (printable(c)) return c;
    if (!(state[VK_CONTROL] & 0x80) && !(state[VK_MENU] & 0x80)) return -1;
    for (int k : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU, VK_LMENU, VK_RMENU}) state[k] = 0;
    const int plain = character(state);
    return printable(plain) ? plain : -1;
}

void onKey(WPARAM wParam, LPARAM lParam, bool down) {
    const UINT vk = static_cast<UINT>(wParam);
    const UINT scan = (lParam >> 16) & 0xff;
    const bool extended = (lParam >> 24) & 1;
    const int code = keyCode(vk, scan, extended, layoutCharacter(vk, scan));
    if (code < 0) return;
    if (down)
        events::keyPressed(code);
    else
        events::keyReleased(code);
}

// A mouse message's position, in units.
void pointerAt(LPARAM lParam, int& x, int& y) {
    const float k = pixelsPerUnitAt(win32.dpi);
    x = unitAtPixel(GET_X_LPARAM(lParam), k);
    y = unitAtPixel(GET_Y_LPARAM(lParam), k);
}

void onButton(int button, bool down, LPARAM lParam) {
    int x = 0, y = 0;
    pointerAt(lParam, x, y);
    win32.pointerX = x;
    win32.pointerY = y;
    // Held buttons keep the pointer's messages coming when it leaves the window.
    if (down && !events::anyButtonHeld()) SetCapture(win32.window);
    events::button(button, down, x, y);
    if (!down && !events::anyButtonHeld()) ReleaseCapture();
}

void onMove(LPARAM lParam) {
    int x = 0, y = 0;
    pointerAt(lParam, x, y);
    win32.pointerX = x;
    win32.pointerY = y;
    if (!win32.pointerInside) {
        // Windows says when the pointer leaves only to those who ask, each time it enters.
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = win32.window;
        TrackMouseEvent(&track);
        win32.pointerInside = true;
        events::mouseEntered(x, y);
    }
    events::pointerMoved(x, y);
}

// Buttons as the kit numbers them: left 0, middle 1, right 2, then the side buttons.
int sideButton(WPARAM wParam) { return GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? 3 : 4; }

// The timer that runs frames while Windows' own loop holds the thread. At its shortest
// (USER_TIMER_MINIMUM, 10 ms) it is due again by the time a paced frame ends, so the frames
// keep the pacer's rate up to 100 a second.
constexpr UINT_PTR kFrameTimer = 1;

void enterModalLoop(HWND window) {
    if (win32.modalLoops++ == 0) SetTimer(window, kFrameTimer, USER_TIMER_MINIMUM, nullptr);
}

void leaveModalLoop(HWND window) {
    if (win32.modalLoops > 0 && --win32.modalLoops == 0) KillTimer(window, kFrameTimer);
}

void modalFrame() {
    if (kit::stopRequested()) {
        // Windows' move and size loop ends when the window loses the mouse, and a menu's on
        // EndMenu; the frame loop then ends as it would have.
        ReleaseCapture();
        EndMenu();
        return;
    }
    if (ofBaseApp* app = context().app) runFrame(*app);
}

// Windows' suggestion for the new DPI: the window at the same size in units there.
void onDpiChanged(HWND window, WPARAM wParam, LPARAM lParam) {
    win32.dpi = HIWORD(wParam);
    const RECT& r = *reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    takeClientSize();
    displayMayHaveChanged();
    InvalidateRect(window, nullptr, FALSE);
}

// The background of the frame last recorded, where GDI draws the window (the CPU path); the
// repaint that follows draws the frame over it.
void eraseToBackground(HWND window, HDC dc) {
    const Rgba8 bg = context().frame.background;
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(RGB(bg.r, bg.g, bg.b));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

void onPaint(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    int width = 0, height = 0, imageWidth = 0, imageHeight = 0, stride = 0;
    clientSize(width, height);
    // An image of the window's size is shown again as it is; after a resize, or on the GPU
    // path, the last frame is drawn again.
    if (cpuFrame(imageWidth, imageHeight, stride) && imageWidth == width && imageHeight == height)
        win32.presenter.present();
    else
        redrawFrame();
}

}  // namespace

// Inside Windows' own loop the messages are its to take: taking them here would take the
// mouse's from the loop that moves the window.
void pumpMessages() {
    if (win32.modalLoops) return;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: onKey(wParam, lParam, true); break;  // on to DefWindowProc: Alt+F4 closes
        case WM_KEYUP:
        case WM_SYSKEYUP: onKey(wParam, lParam, false); break;
        case WM_SYSCOMMAND:
            // Alt or F10 alone would open the window menu and hold the thread in its loop.
            if ((wParam & 0xfff0) == SC_KEYMENU) return 0;
            break;
        case WM_LBUTTONDOWN: onButton(OF_MOUSE_BUTTON_LEFT, true, lParam); return 0;
        case WM_LBUTTONUP: onButton(OF_MOUSE_BUTTON_LEFT, false, lParam); return 0;
        case WM_MBUTTONDOWN: onButton(OF_MOUSE_BUTTON_MIDDLE, true, lParam); return 0;
        case WM_MBUTTONUP: onButton(OF_MOUSE_BUTTON_MIDDLE, false, lParam); return 0;
        case WM_RBUTTONDOWN: onButton(OF_MOUSE_BUTTON_RIGHT, true, lParam); return 0;
        case WM_RBUTTONUP: onButton(OF_MOUSE_BUTTON_RIGHT, false, lParam); return 0;
        case WM_XBUTTONDOWN: onButton(sideButton(wParam), true, lParam); return TRUE;
        case WM_XBUTTONUP: onButton(sideButton(wParam), false, lParam); return TRUE;
        case WM_MOUSEMOVE: onMove(lParam); return 0;
        case WM_MOUSELEAVE:
            win32.pointerInside = false;
            events::mouseExited(win32.pointerX, win32.pointerY);
            return 0;
        case WM_CAPTURECHANGED:
            // Capture taken away (a dialog, Alt+Tab): the buttons' releases will not come.
            events::buttonsLost();
            break;
        case WM_SIZE:
            win32.iconified = wParam == SIZE_MINIMIZED;
            takeClientSize();
            // Before the resize returns, as Windows' own loop goes on to the next move of
            // the pointer: what it uncovered never shows the frame's old pixels.
            redrawFrame();
            return 0;
        case WM_DISPLAYCHANGE: displayMayHaveChanged(); break;
        case WM_DPICHANGED: onDpiChanged(window, wParam, lParam); return 0;
        case WM_NCLBUTTONDOWN: {
            // On the title bar, a border or a control of the frame, Windows' own loop runs
            // inside this call from the press, before it says WM_ENTERSIZEMOVE.
            enterModalLoop(window);
            const LRESULT r = DefWindowProcW(window, message, wParam, lParam);
            leaveModalLoop(window);
            return r;
        }
        case WM_ENTERSIZEMOVE:
        case WM_ENTERMENULOOP: enterModalLoop(window); return 0;
        case WM_EXITSIZEMOVE:
        case WM_EXITMENULOOP: leaveModalLoop(window); return 0;
        case WM_TIMER:
            if (wParam != kFrameTimer) break;
            modalFrame();
            return 0;
        case WM_CLOSE: win32.stopRequested = true; return 0;
        case WM_ERASEBKGND:
            // A GL window is GL's alone to draw.
            if (!win32.gl) eraseToBackground(window, reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_PAINT: onPaint(window); return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace kit::windows
