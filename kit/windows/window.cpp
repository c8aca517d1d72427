// The window: made with a GL pixel format or without, sized for the DPI of the monitor it is
// on, opened and closed; its sizes, how a frame reaches it, the display's rate; and the
// platform's start and its lines.
#include <windows.h>

#include <cstdlib>

#include "core/context.h"
#include "core/device_pixels.h"
#include "core/events.h"
#include "core/raster.h"
#include "core/run.h"
#include "gl/gl_platform.h"
#include "gl/render_gl2.h"
#include "windows/clock.h"
#include "windows/console.h"
#include "windows/cores.h"
#include "windows/dpi.h"
#include "windows/gl_probe.h"
#include "windows/messages.h"
#include "windows/platform.h"
#include "windows/state.h"

namespace kit::windows {

Win32 win32;

namespace {

const wchar_t kWindowClass[] = L"kit.sketch";

bool registerClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Its own device context, kept for the window's life: a GL context is bound to it.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = windowProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

const DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

// The size asked for is the client area's, in units; the frame goes around it. Made at the
// system's DPI, the window is sized again once it is on its monitor (sizeForItsMonitor).
HWND createWindow(Size size, bool fullscreen) {
    DWORD style = kWindowStyle;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, outerWidth = 0, outerHeight = 0;
    if (fullscreen) {
        style = WS_POPUP;
        x = y = 0;
        outerWidth = GetSystemMetrics(SM_CXSCREEN);
        outerHeight = GetSystemMetrics(SM_CYSCREEN);
    } else {
        const unsigned dpi = systemDpi();
        const float k = pixelsPerUnitAt(dpi);
        outerSizeFor(pixelsFromUnits(size.width, k), pixelsFromUnits(size.height, k), style, dpi, outerWidth,
                     outerHeight);
    }
    return CreateWindowExW(0, kWindowClass, L"", style, x, y, outerWidth, outerHeight, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// On a monitor of another DPI than the system's, the same units take another size.
void sizeForItsMonitor(Size size, bool fullscreen) {
    win32.dpi = windowDpi(win32.window);
    if (fullscreen) return;
    const float k = pixelsPerUnitAt(win32.dpi);
    int outerWidth = 0, outerHeight = 0;
    outerSizeFor(pixelsFromUnits(size.width, k), pixelsFromUnits(size.height, k), kWindowStyle, win32.dpi,
                 outerWidth, outerHeight);
    SetWindowPos(win32.window, nullptr, 0, 0, outerWidth, outerHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The GL renderer in the window's own context; false with the reason it cannot draw.
bool startGpu(std::string& whyNot) {
    win32.gl = static_cast<HGLRC>(makeGlContext(win32.dc, whyNot));
    if (!win32.gl) return false;
    // Vsync where the driver offers it; pacing holds the rate where it does nothing.
    using SwapInterval = BOOL(WINAPI*)(int);
    const PROC found = wglGetProcAddress("wglSwapIntervalEXT");
    if (const auto swapInterval = reinterpret_cast<SwapInterval>(reinterpret_cast<void*>(found)))
        swapInterval(1);
    if (gl2::init(whyNot)) return true;
    gl2::shutdown();
    deleteGlContext(win32.gl);
    win32.gl = nullptr;
    return false;
}

void destroyWindow() {
    if (win32.dc) ReleaseDC(win32.window, win32.dc);
    if (win32.window) DestroyWindow(win32.window);
    win32.window = nullptr;
    win32.dc = nullptr;
}

// Made hidden, and shown once it is ready to draw (shown). Where no window at all can be made
// there is no display to show one on: a session without one, or no X server under Wine.
bool makeWindow(Size size, bool fullscreen, std::string& whyNot) {
    if (!registerClass()) {
        whyNot = "no window class: error " + std::to_string(GetLastError());
        return false;
    }
    win32.window = createWindow(size, fullscreen);
    if (!win32.window) {
        whyNot = "no display (no window can be made: error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    win32.dc = GetDC(win32.window);
    sizeForItsMonitor(size, fullscreen);
    return true;
}

void shown() {
    startClock();
    ShowWindow(win32.window, SW_SHOWNORMAL);
    UpdateWindow(win32.window);
}

int reportedRefreshRate() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    return static_cast<int>(mode.dmDisplayFrequency);  // 0 and 1: the hardware's default, core's "none"
}

// The platform's primitives, each where Win32 keeps what it needs.
class WindowsPlatform final : public gl2::GlPlatform {
public:
    WindowsPlatform() { limitRasterIsa(std::getenv("KIT_RASTER_ISA")); }

    void startProgram() override {
        letGoOfConsoleMadeForThisProgram();
        listenToConsole();
    }
    DrawPath requestedPath() override {
        return drawPathSetting("KIT_DRAW_PATH", std::getenv("KIT_DRAW_PATH"));
    }
    GlOffer probeGl(DrawPath requested) override { return windows::probeGl(requested); }

    Opened openForGl(Size size, bool fullscreen, std::string& whyNot) override {
        if (!makeWindow(size, fullscreen, whyNot)) return Opened::NoWindow;
        if (!startGpu(whyNot)) {  // it built in the probe, but this context is another
            destroyWindow();
            return Opened::GlCannotDraw;
        }
        shown();
        return Opened::Yes;
    }

    bool openForCpu(Size size, bool fullscreen, const GlOffer&, std::string& whyNot) override {
        if (!makeWindow(size, fullscreen, whyNot)) return false;
        if (!win32.presenter.open(win32.window, whyNot)) {
            destroyWindow();
            return false;
        }
        shown();
        return true;
    }

    void close() override {
        if (win32.gl) {
            gl2::shutdown();
            deleteGlContext(win32.gl);
        }
        win32.presenter.close();
        stopClock();
        destroyWindow();
        win32.gl = nullptr;
        win32.stopRequested = win32.iconified = win32.pointerInside = false;
        win32.pointerX = win32.pointerY = win32.modalLoops = 0;
        win32.dpi = kUnitDpi;
    }

    void cannotOpen(const std::string& why) override {
        report("cannot open a window: " + why);
        std::exit(1);
    }
    int cores() override { return coresAvailable(); }

    // The window counts in the screen's pixels, the sketch in units of 96 dpi.
    Size windowSize() override {
        const Size pixels = framebufferSize();
        const float k = pixelsPerUnitAt(win32.dpi);
        return {unitsFromPixels(pixels.width, k), unitsFromPixels(pixels.height, k)};
    }
    Size framebufferSize() override {
        Size s;
        clientSize(s.width, s.height);
        return s;
    }
    bool showing() override { return !win32.iconified; }
    void swapBuffers() override { SwapBuffers(win32.dc); }
    ImagePresenter& images() override { return win32.presenter; }
    void pollEvents() override { pumpMessages(); }
    bool stopRequested() override { return pendingConsoleEvent() || win32.stopRequested; }

    double now() override { return windows::now(); }
    void sleepUntil(double deadline) override { windows::sleepUntil(deadline); }
    int refreshRate() override { return reportedRefreshRate(); }

    void say(const std::string& line) override { sayLine(line); }
    std::string programName() override { return windows::programName(); }
};

}  // namespace

void clientSize(int& width, int& height) {
    RECT client{};
    GetClientRect(win32.window, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
}

void takeClientSize() {
    int width = 0, height = 0;
    clientSize(width, height);
    // Minimised, the window keeps the size it had.
    if (win32.iconified || width <= 0 || height <= 0) return;
    const float k = pixelsPerUnitAt(win32.dpi);
    const int w = unitsFromPixels(width, k), h = unitsFromPixels(height, k);
    const Context& c = context();
    if (w != c.windowWidth || h != c.windowHeight) events::windowResized(w, h);
}

void* nativeWindow() { return win32.window; }

unsigned dpi() { return win32.dpi; }

}  // namespace kit::windows

kit::Platform& kit::systemPlatform() {
    static windows::WindowsPlatform platform;
    return platform;
}
