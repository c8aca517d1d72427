#include "web/present_canvas.h"

#include <emscripten.h>
#include <wasm_simd128.h>

#include <cstdint>
#include <new>

namespace kit::web {

namespace {

// Opaque: alpha is the image's own business, the page behind never shows through.
EM_JS(int, openContext, (const char* selector), {
    var c = document.querySelector(UTF8ToString(selector));
    var g = c && c.getContext('2d', {alpha : false});
    if (!g) return 0;
    Module.kitCanvas2d = g;
    return 1;
});

// The image's bytes as they lie in memory. Where memory is shared between threads ImageData
// cannot look at it, so the bytes are copied into one of its own.
EM_JS(void, putImage, (const uint8_t* rgba, int width, int height), {
    var bytes = width * height * 4;
    var g = Module.kitCanvas2d;
    var image;
    if (typeof SharedArrayBuffer != 'undefined' && wasmMemory.buffer instanceof SharedArrayBuffer) {
        image = Module.kitImage;
        if (!image || image.width != width || image.height != height)
            image = Module.kitImage = new ImageData(width, height);
        image.data.set(new Uint8Array(wasmMemory.buffer, rgba, bytes));
    } else {
        image = new ImageData(new Uint8ClampedArray(wasmMemory.buffer, rgba, bytes), width, height);
    }
    g.putImageData(image, 0, 0);
});

// 0xAARRGGBB words into the R, G, B, A bytes ImageData wants, opaque: the canvas is, and an
// alpha short of 255 would have the browser unpremultiply colours that are not premultiplied.
// Four pixels a step, as a byte shuffle: the loop runs over the whole window every frame, and
// this file is built for size, which leaves a plain loop pixel by pixel.
void toRgba(uint32_t* p, size_t n) {
    const v128_t opaque = wasm_i32x4_splat(int32_t(0xFF000000u));
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const v128_t v = wasm_v128_load(p + i);
        const v128_t rgba = wasm_i8x16_shuffle(v, v, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(p + i, wasm_v128_or(rgba, opaque));
    }
    for (; i < n; ++i) {
        const uint32_t v = p[i];
        p[i] = 0xFF000000u | (v & 0x0000FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
    }
}

}  // namespace

bool CanvasPresenter::open(const char* selector, std::string& whyNot) {
    if (!openContext(selector)) {
        whyNot = "this browser gives the canvas no 2D context";
        return false;
    }
    return true;
}

void CanvasPresenter::close() {
    image_ = {};
    size_ = {};
}

uint32_t* CanvasPresenter::frame(Size size, int& stride) {
    if (size.width <= 0 || size.height <= 0) return nullptr;
    const size_t n = size_t(size.width) * size_t(size.height);
    if (image_.size() != n) {
        try {
            image_.assign(n, 0);
        } catch (const std::bad_alloc&) {
            close();
            return nullptr;
        }
    }
    size_ = size;
    stride = size.width;
    return image_.data();
}

void CanvasPresenter::present() {
    if (image_.empty()) return;
    toRgba(image_.data(), image_.size());
    putImage(reinterpret_cast<const uint8_t*>(image_.data()), size_.width, size_.height);
}

}  // namespace kit::web
