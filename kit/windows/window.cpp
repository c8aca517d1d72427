// The window: the renderer chosen, made with a GL pixel format or without, sized for the
// DPI of the monitor it is on, opened and closed.
#include <windows.h>

#include "core/context.h"
#include "core/device_pixels.h"
#include "gl/render_gl2.h"
#include "windows/clock.h"
#include "windows/cores.h"
#include "windows/dpi.h"
#include "windows/gl_probe.h"
#include "windows/messages.h"
#include "windows/platform.h"
#include "windows/state.h"

namespace kit::windows {

Platform platform;
Drawing drawing;

namespace {

const wchar_t kWindowClass[] = L"kit.sketch";

int reportedRefreshRate() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    // 0 and 1 stand for the hardware's default: a rate not known.
    return mode.dmDisplayFrequency > 1 ? static_cast<int>(mode.dmDisplayFrequency) : 0;
}

std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void sayFallback(const std::string& reason) {
    if (!reason.empty()) sayLine(programName() + ": " + oneLine(reason) + "; drawing on the CPU");
}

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
HWND createWindow(int width, int height, bool fullscreen) {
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
        outerSizeFor(pixelsFromUnits(width, k), pixelsFromUnits(height, k), style, dpi, outerWidth,
                     outerHeight);
    }
    return CreateWindowExW(0, kWindowClass, L"", style, x, y, outerWidth, outerHeight, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// On a monitor of another DPI than the system's, the same units take another size.
void sizeForItsMonitor(int width, int height, bool fullscreen) {
    platform.dpi = windowDpi(platform.window);
    if (fullscreen) return;
    const float k = pixelsPerUnitAt(platform.dpi);
    int outerWidth = 0, outerHeight = 0;
    outerSizeFor(pixelsFromUnits(width, k), pixelsFromUnits(height, k), kWindowStyle, platform.dpi,
                 outerWidth, outerHeight);
    SetWindowPos(platform.window, nullptr, 0, 0, outerWidth, outerHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The GL renderer in the window's own context; false with the reason it cannot draw.
bool startGpu(std::string& whyNot) {
    drawing.gl = static_cast<HGLRC>(makeGlContext(platform.dc, whyNot));
    if (!drawing.gl) return false;
    // Vsync where the driver offers it; pacing holds the rate where it does nothing.
    using SwapInterval = BOOL(WINAPI*)(int);
    const PROC found = wglGetProcAddress("wglSwapIntervalEXT");
    if (const auto swapInterval = reinterpret_cast<SwapInterval>(reinterpret_cast<void*>(found)))
        swapInterval(1);
    if (gl2::init(whyNot)) return true;
    gl2::shutdown();
    deleteGlContext(drawing.gl);
    drawing.gl = nullptr;
    return false;
}

void destroyWindow() {
    if (platform.dc) ReleaseDC(platform.window, platform.dc);
    DestroyWindow(platform.window);
    platform.window = nullptr;
    platform.dc = nullptr;
}

// Made hidden, and shown once it is ready to draw. Where no window at all can be made there is
// no display to show one on: a session without one, or no X server under Wine.
bool makeWindow(int width, int height, bool fullscreen, std::string& whyNot) {
    platform.window = createWindow(width, height, fullscreen);
    if (!platform.window) {
        whyNot = "no display (no window can be made: error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    platform.dc = GetDC(platform.window);
    sizeForItsMonitor(width, height, fullscreen);
    return true;
}

}  // namespace

bool openWindow(int width, int height, bool fullscreen, std::string& whyNot, DrawPath requested) {
    if (!registerClass()) {
        whyNot = "no window class: error " + std::to_string(GetLastError());
        return false;
    }
    // The window first: without it there is nothing to probe OpenGL for.
    if (!makeWindow(width, height, fullscreen, whyNot)) return false;
    const PathChoice choice = choosePath(requested, probeGl(requested));
    drawing.path = choice.path;
    sayFallback(choice.reason);
    if (drawing.path == DrawPath::Gpu) {
        std::string problem;
        if (!startGpu(problem)) {  // it built in the probe, but this context is another
            destroyWindow();
            drawing.path = DrawPath::Cpu;
            sayFallback("the GL renderer cannot draw here: " + problem);
            if (!makeWindow(width, height, fullscreen, whyNot)) return false;
        }
    }
    if (drawing.path == DrawPath::Cpu) {
        if (!drawing.presenter.open(platform.window, whyNot)) {
            closeWindow();
            return false;
        }
        drawing.pool = std::make_unique<BandPool>(coresAvailable());
    }
    int pixelsWide = 0, pixelsHigh = 0;
    clientSize(pixelsWide, pixelsHigh);
    const float k = pixelsPerUnitAt(platform.dpi);
    context().windowWidth = unitsFromPixels(pixelsWide, k);
    context().windowHeight = unitsFromPixels(pixelsHigh, k);
    platform.pacer = FramePacer(refreshPeriod(reportedRefreshRate()));
    startClock();
    platform.ready = true;
    ShowWindow(platform.window, SW_SHOWNORMAL);
    UpdateWindow(platform.window);
    return true;
}

void closeWindow() {
    if (!platform.window) return;
    platform.ready = false;  // nothing drawn again while the renderer goes
    if (drawing.path == DrawPath::Gpu) {
        gl2::shutdown();
        deleteGlContext(drawing.gl);
        drawing.gl = nullptr;
    }
    drawing.presenter.close();
    drawing.pool.reset();
    stopClock();
    destroyWindow();
    platform = Platform{};
}

void* nativeWindow() { return platform.window; }

unsigned dpi() { return platform.dpi; }

DrawPath drawPath() { return drawing.path; }

const uint32_t* cpuFrame(int& width, int& height, int& stride) {
    if (drawing.path != DrawPath::Cpu) return nullptr;
    return drawing.presenter.lastFrame(width, height, stride);
}

}  // namespace kit::windows
