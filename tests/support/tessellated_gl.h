// The reference renderer: a frame's draw list as fixed-function OpenGL triangles (discs as
// fans of `resolution` triangles, lines as one-unit quads, glyphs as textured quads from the
// font atlas). Aliased unless the framebuffer is multisampled. The tests and the benchmark
// hold the kit's renderers to it; the product never draws with it.
#pragma once

#include "core/draw_list.h"

namespace reference {

// Needs a current OpenGL 2.1 context. Draws into whatever framebuffer is bound, one window
// unit per framebuffer pixel times framebuffer/window.
void drawTessellated(const kit::DrawList& list, int framebufferWidth, int framebufferHeight, int windowWidth,
                     int windowHeight);
// Frees the atlas texture; the next draw makes it again.
void releaseTessellated();

}  // namespace reference
