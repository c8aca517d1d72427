/*
 * Keeps one 32-bit image in memory for a window and copies it there with GDI. After open succeeds,
 * frame hands out the pixels for the caller to fill, and present copies them to the window. The
 * image is kept while the size stays the same, so present can show it again without a new drawing.
 */
#include "windows/present_gdi.h"

#include <windows.h>

namespace kit::gdi {

struct Presenter::State {
    HWND window = nullptr;
    HDC memory = nullptr;  // holds the DIB section
    HBITMAP image = nullptr;
    HGDIOBJ original = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    bool drawn = false;

    // A bitmap cannot be deleted while a device context holds it, so the original goes back first.
    // The pixels go with the image: pointers handed out earlier are then invalid.
    void release() {
        if (image) {
            SelectObject(memory, original);
            DeleteObject(image);
        }
        image = nullptr;
        pixels = nullptr;
        width = height = 0;
        drawn = false;
    }
};

Presenter::Presenter() : state_(std::make_unique<State>()) {}
Presenter::~Presenter() { close(); }

bool Presenter::open(HWND window, std::string& whyNot) {
    close();
    state_->memory = CreateCompatibleDC(nullptr);
    if (!state_->memory) {
        whyNot = "no device context for the window's image";
        return false;
    }
    state_->window = window;
    return true;
}

void Presenter::close() {
    State& s = *state_;
    // Before the device context is deleted, as release still selects into it.
    s.release();
    if (s.memory) DeleteDC(s.memory);
    s.memory = nullptr;
    s.window = nullptr;
}

uint32_t* Presenter::frame(Size size, int& stride) {
    const int width = size.width, height = size.height;
    State& s = *state_;
    if (!s.memory || width <= 0 || height <= 0) return nullptr;
    if (width != s.width || height != s.height) {
        s.release();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top row first, as core draws
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;  // BI_RGB at 32 bits is 0x00RRGGBB per pixel: core's layout
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        s.image = CreateDIBSection(s.memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The size is still 0 x 0 after release, so the next call tries again.
        if (!s.image) return nullptr;
        s.original = SelectObject(s.memory, s.image);
        s.pixels = static_cast<uint32_t*>(bits);
        s.width = width;
        s.height = height;
    }
    // Counted in pixels, not bytes: a width of 800 gives 800, for rows of 3200 bytes.
    stride = width;  // 32-bit rows need no padding
    s.drawn = true;
    return s.pixels;
}

void Presenter::present() {
    State& s = *state_;
    if (!s.drawn || !s.window) return;
    HDC dc = GetDC(s.window);
    BitBlt(dc, 0, 0, s.width, s.height, s.memory, 0, 0, SRCCOPY);
    ReleaseDC(s.window, dc);
    // GDI may batch the copy; it must have read the image before the next frame draws in it.
    GdiFlush();
}

}  // namespace kit::gdi
