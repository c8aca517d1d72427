#include "web/present_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/band_pool.h"
#include "core/device_pixels.h"

#ifndef KIT_WEB_MAX_THREADS
#define KIT_WEB_MAX_THREADS 1
#endif

namespace kit::web::canvas {

namespace {

struct Canvas {
    std::unique_ptr<BandPool> pool;
    std::vector<uint32_t> image;
    DrawList devicePixels;
};
Canvas canvas;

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
void toRgba(uint32_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = p[i];
        p[i] = 0xFF000000u | (v & 0x0000FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
    }
}

}  // namespace

bool open(const char* selector, std::string& whyNot) {
    if (!openContext(selector)) {
        whyNot = "this browser gives the canvas no 2D context";
        return false;
    }
    // The browser's logical cores (navigator.hardwareConcurrency in a threaded module).
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    canvas.pool = std::make_unique<BandPool>(std::min(cores, KIT_WEB_MAX_THREADS));
    return true;
}

int threads() { return canvas.pool ? canvas.pool->threads() : 0; }

void drawFrame(const DrawList& list, int framebufferWidth, int framebufferHeight, int windowWidth,
               int windowHeight) {
    if (framebufferWidth <= 0 || framebufferHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return;
    const size_t n = size_t(framebufferWidth) * size_t(framebufferHeight);
    if (canvas.image.size() != n) canvas.image.assign(n, 0);
    rasterizeAtDensity(list, windowWidth, windowHeight, canvas.image.data(), framebufferWidth,
                       framebufferHeight, framebufferWidth, *canvas.pool, canvas.devicePixels);
    toRgba(canvas.image.data(), n);
    putImage(reinterpret_cast<const uint8_t*>(canvas.image.data()), framebufferWidth, framebufferHeight);
}

// The pool's workers stay, asleep: joining them would block the page's thread.
void shutdown() { canvas.image = {}; }

}  // namespace kit::web::canvas
