// Draws one frame's draw list with OpenGL 2.1 in the current context.
#pragma once

#include "core/draw_list.h"

namespace kit::gl2 {

enum class Technique {
    // Triangles: discs as fans, lines as quads, glyphs as textured quads; fixed function.
    Tessellated,
};

// Needs a current context. Returns false, with a reason, when the context cannot draw.
bool init(Technique technique, const char** whyNot);
void shutdown();
// Viewport from the framebuffer, projection from the window: one window unit per point.
void drawFrame(const DrawList& list, int framebufferWidth, int framebufferHeight, int windowWidth,
               int windowHeight);

}  // namespace kit::gl2
