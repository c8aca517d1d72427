// Draws one frame's draw list with OpenGL 2.1 in the current context, into whatever
// framebuffer is bound.
#pragma once

#include "core/draw_list.h"

namespace kit::gl2 {

enum class Technique {
    // Each shape a small quad whose fragment program computes the shape's exact coverage of
    // every pixel: edges antialiased on any OpenGL, four vertices a shape. The default.
    Coverage,
    // Triangles through the fixed-function pipeline: discs as fans of `resolution`
    // triangles, lines as one-unit quads, glyphs as textured quads. Aliased unless the
    // framebuffer is multisampled; kept as the reference that Coverage is measured against.
    Tessellated,
};

// Needs a current context. Returns false, with a reason, when the context cannot draw.
// Coverage falls back to Tessellated where the fragment program does not build.
bool init(Technique technique, const char** whyNot);
void shutdown();
Technique technique();
void setTechnique(Technique technique);
// Viewport from the framebuffer, projection from the window: one window unit per point. A
// zero-sized framebuffer (a minimised window) draws nothing.
void drawFrame(const DrawList& list, int framebufferWidth, int framebufferHeight, int windowWidth,
               int windowHeight);

}  // namespace kit::gl2
