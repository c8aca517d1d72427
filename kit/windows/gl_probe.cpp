#include "windows/gl_probe.h"

#include <windows.h>

#include <cstdio>

#include "gl/gl_api.h"
#include "gl/render_gl2.h"

namespace kit::windows {

namespace {

const wchar_t kProbeClass[] = L"kit.gl_probe";

// wglGetProcAddress answers OpenGL 1.1's functions with nothing, and some drivers answer
// what they lack with 1, 2, 3 or -1: those come from opengl32 itself.
GLADapiproc glFunction(const char* name) {
    PROC f = wglGetProcAddress(name);
    const auto value = reinterpret_cast<INT_PTR>(f);
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
        static HMODULE opengl32 = LoadLibraryW(L"opengl32.dll");
        f = opengl32 ? GetProcAddress(opengl32, name) : nullptr;
    }
    return reinterpret_cast<GLADapiproc>(f);
}

std::string lastError() {
    const DWORD code = GetLastError();
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                   sizeof text, nullptr);
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    return s.empty() ? "error " + std::to_string(code) : s;
}

}  // namespace

void* makeGlContext(void* dcHandle, std::string& whyNot, bool* generic) {
    HDC dc = static_cast<HDC>(dcHandle);
    PIXELFORMATDESCRIPTOR want{};
    want.nSize = sizeof want;
    want.nVersion = 1;
    // No depth buffer and no multisampling: the coverage renderer needs neither.
    want.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    want.iPixelType = PFD_TYPE_RGBA;
    want.cColorBits = 32;
    want.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(dc, &want);
    PIXELFORMATDESCRIPTOR got{};
    if (!format || !DescribePixelFormat(dc, format, sizeof got, &got) || !SetPixelFormat(dc, format, &got)) {
        whyNot = "no OpenGL pixel format: " + lastError();
        return nullptr;
    }
    // Windows' own OpenGL 1.1, drawn in software, sets the generic flag without the accelerated one.
    if (generic) *generic = (got.dwFlags & PFD_GENERIC_FORMAT) && !(got.dwFlags & PFD_GENERIC_ACCELERATED);
    HGLRC context = wglCreateContext(dc);
    if (!context) {
        whyNot = "no OpenGL context: " + lastError();
        return nullptr;
    }
    if (!wglMakeCurrent(dc, context)) {
        whyNot = "the OpenGL context cannot be made current: " + lastError();
        wglDeleteContext(context);
        return nullptr;
    }
    // Entry points may differ from one context to another: loaded in each.
    gladLoadGL(glFunction);
    return context;
}

void deleteGlContext(void* context) {
    if (!context) return;
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(static_cast<HGLRC>(context));
}

GlOffer probeGl(DrawPath requested) {
    GlOffer offer;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kProbeClass;
    RegisterClassExW(&wc);
    HWND probe =
        CreateWindowExW(0, kProbeClass, L"", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr, wc.hInstance, nullptr);
    if (!probe) {
        offer.contextError = lastError();
        return offer;
    }
    HDC dc = GetDC(probe);
    bool generic = false;
    void* context = makeGlContext(dc, offer.contextError, &generic);
    if (context) {
        gl2::readContext(offer);
        // A plain context is of the newest version the driver has, compatible with 2.1.
        offer.context21 = offer.major > 2 || (offer.major == 2 && offer.minor >= 1);
        // Windows has no query for acceleration beyond the pixel format's word on its own
        // software OpenGL; elsewhere the renderer's name decides (core/renderer_choice.h).
        if (generic) offer.accelerated = GlOffer::Acceleration::Software;
        if (choosePath(requested, offer).needsProgram) gl2::tryProgram(offer);
        deleteGlContext(context);
    }
    ReleaseDC(probe, dc);
    DestroyWindow(probe);
    return offer;
}

}  // namespace kit::windows
