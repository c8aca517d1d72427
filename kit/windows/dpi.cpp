/*
 * Answers DPI questions through user32 functions looked up once, on first use, with older calls
 * behind them. A window's DPI falls back to the system's, that to the screen device context's and
 * that to kUnitDpi, so windowDpi and systemDpi never return 0.
 */
#include "windows/dpi.h"

#include <windows.h>

namespace kit::windows {

namespace {

// Looked up at run time: an import of them would keep the program from starting on Windows 8.1.
struct DpiCalls {
    UINT(WINAPI* forWindow)(HWND) = nullptr;
    UINT(WINAPI* forSystem)() = nullptr;
    BOOL(WINAPI* adjustForDpi)(LPRECT, DWORD, BOOL, DWORD, UINT) = nullptr;

    DpiCalls() {
        // Takes no reference on the module, so there is nothing to free.
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        if (!user32) return;
        find(user32, "GetDpiForWindow", forWindow);
        find(user32, "GetDpiForSystem", forSystem);
        find(user32, "AdjustWindowRectExForDpi", adjustForDpi);
    }
    template <class F>
    static void find(HMODULE module, const char* name, F& f) {
        // A missing function leaves null, which callers test before each call.
        f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
};

const DpiCalls& calls() {
    static const DpiCalls c;
    return c;
}

unsigned screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? unsigned(dpi) : kUnitDpi;
}

}  // namespace

// 144 gives 1.5; 0 counts as kUnitDpi and gives 1.
float pixelsPerUnitAt(unsigned dpi) { return float(dpi ? dpi : kUnitDpi) / float(kUnitDpi); }

unsigned systemDpi() {
    if (calls().forSystem)
        if (const UINT dpi = calls().forSystem()) return dpi;
    return screenDpi();
}

unsigned windowDpi(void* window) {
    if (calls().forWindow)
        if (const UINT dpi = calls().forWindow(static_cast<HWND>(window))) return dpi;
    return systemDpi();
}

void outerSizeFor(int width, int height, unsigned long style, unsigned dpi, int& outerWidth,
                  int& outerHeight) {
    // The client area sits at the origin and the frame grows around it, so left and top can go
    // negative: with 8-pixel sides, 800 wide becomes -8 to 808, which is 816.
    RECT frame{0, 0, width, height};
    if (calls().adjustForDpi)
        calls().adjustForDpi(&frame, style, FALSE, 0, dpi);
    else
        AdjustWindowRectEx(&frame, style, FALSE, 0);
    outerWidth = frame.right - frame.left;
    outerHeight = frame.bottom - frame.top;
}

}  // namespace kit::windows
