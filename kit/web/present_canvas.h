// The page's CPU path: core's rasterizer draws the frame into an image in the module's
// memory, one pixel per framebuffer pixel, and putImageData shows it on an opaque 2D context
// of the canvas, unscaled. Bands go to a pool of Web Workers where the module has threads (a
// cross-origin isolated page), else all to the page's own thread.
#pragma once

#include <string>

#include "core/draw_list.h"

namespace kit::web::canvas {

// The canvas's 2D context; false, with the reason, where the browser gives none.
bool open(const char* selector, std::string& whyNot);
// Threads that draw bands, the page's own included.
int threads();
void drawFrame(const DrawList& list, int framebufferWidth, int framebufferHeight, int windowWidth,
               int windowHeight);
void shutdown();

}  // namespace kit::web::canvas
