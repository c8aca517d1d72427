// Input on Windows: the window's messages to the kit's events, in the order they arrive.
// - A press lands where the pointer was when the button went down: the position the message
//   carries, not where the pointer is when it is handled.
// - Keys come from the character the current layout gives them (ToUnicodeEx with the
//   thread's keyboard layout and the key state as of the message), through the key table;
//   repeats are presses.
// - The close control asks the loop to end; minimising stops drawing.
#include <windows.h>
#include <windowsx.h>

#include "core/context.h"
#include "core/events.h"
#include "kit.h"
#include "windows/keys.h"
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

void onButton(int button, bool down, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    platform.pointerX = x;
    platform.pointerY = y;
    if (down) {
        // Held buttons keep the pointer's messages coming when it leaves the window.
        if (!platform.buttonsDown) SetCapture(platform.window);
        platform.buttonsDown |= 1 << button;
        platform.lastButton = button;
        events::mousePressed(x, y, button);
    } else {
        platform.buttonsDown &= ~(1 << button);
        if (!platform.buttonsDown) ReleaseCapture();
        events::mouseReleased(x, y, button);
    }
}

void onMove(LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    platform.pointerX = x;
    platform.pointerY = y;
    if (!platform.pointerInside) {
        // Windows says when the pointer leaves only to those who ask, each time it enters.
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = platform.window;
        TrackMouseEvent(&track);
        platform.pointerInside = true;
        events::mouseEntered(x, y);
    }
    if (platform.buttonsDown)
        events::mouseDragged(x, y, platform.lastButton);
    else
        events::mouseMoved(x, y);
}

// Buttons as the kit numbers them: left 0, middle 1, right 2, then the side buttons.
int sideButton(WPARAM wParam) { return GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? 3 : 4; }

}  // namespace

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
            platform.pointerInside = false;
            events::mouseExited(platform.pointerX, platform.pointerY);
            return 0;
        case WM_CAPTURECHANGED:
            // Capture taken away (a dialog, Alt+Tab): the buttons' releases will not come.
            platform.buttonsDown = 0;
            break;
        case WM_SIZE: {
            platform.iconified = wParam == SIZE_MINIMIZED;
            // Restoring a minimised window reports the size it had: no resize.
            const int w = LOWORD(lParam), h = HIWORD(lParam);
            const Context& c = context();
            if (!platform.iconified && w > 0 && h > 0 && (w != c.windowWidth || h != c.windowHeight))
                events::windowResized(w, h);
            return 0;
        }
        case WM_CLOSE: platform.closeRequested = true; return 0;
        case WM_ERASEBKGND: return 1;  // every pixel is drawn each frame
        case WM_PAINT: {
            // The next frame repaints; until then what was shown is shown again.
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            if (drawing.path == DrawPath::Cpu) drawing.presenter.present();
            return 0;
        }
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace kit::windows
