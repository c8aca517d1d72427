// The window: the renderer chosen, made with a GL pixel format or without, opened and closed.
#include <windows.h>

#include <cstdio>

#include "core/context.h"
#include "gl/render_gl2.h"
#include "windows/clock.h"
#include "windows/cores.h"
#include "windows/gl_probe.h"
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
    if (!reason.empty())
        std::fprintf(stderr, "%s: %s; drawing on the CPU\n", programName().c_str(), oneLine(reason).c_str());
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

HWND createWindow(int width, int height, bool fullscreen) {
    DWORD style = WS_OVERLAPPEDWINDOW;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    RECT frame{0, 0, width, height};
    if (fullscreen) {
        style = WS_POPUP;
        x = y = 0;
        frame = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    } else {
        // The size asked for is the client area's; the frame goes around it.
        AdjustWindowRectEx(&frame, style, FALSE, 0);
    }
    return CreateWindowExW(0, kWindowClass, L"", style, x, y, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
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
    return true;
}

}  // namespace

std::string programName() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, n);
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
        name.resize(name.size() - 4);
    std::string out;
    for (wchar_t c : name) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out.empty() ? "sketch" : out;
}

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
    RECT client{};
    GetClientRect(platform.window, &client);
    context().windowWidth = client.right - client.left;
    context().windowHeight = client.bottom - client.top;
    platform.pacer = FramePacer(refreshPeriod(reportedRefreshRate()));
    startClock();
    ShowWindow(platform.window, SW_SHOWNORMAL);
    UpdateWindow(platform.window);
    return true;
}

void closeWindow() {
    if (!platform.window) return;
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

DrawPath drawPath() { return drawing.path; }

const uint32_t* cpuFrame(int& width, int& height, int& stride) {
    if (drawing.path != DrawPath::Cpu) return nullptr;
    return drawing.presenter.lastFrame(width, height, stride);
}

}  // namespace kit::windows
