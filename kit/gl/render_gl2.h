// Draws one frame's draw list with OpenGL 2.1, OpenGL ES 2.0 or WebGL 1 in the current
// context, into whatever framebuffer is bound: each shape a small polygon whose fragment
// program computes the shape's exact coverage of every pixel, so edges are antialiased
// without multisampling.
#pragma once

#include <string>

#include "core/draw_list.h"
#include "core/renderer_choice.h"

namespace kit::gl2 {

// Needs a current context. Returns false, with a reason, when the context cannot draw: too
// old an OpenGL, or a program that does not compile or link (the reason then holds the
// driver's log).
bool init(std::string& whyNot);
void shutdown();
// For a probe context: builds the program, records in `offer` whether it built (and why not)
// and releases it again.
void tryProgram(GlOffer& offer);
// Viewport from the framebuffer, projection from the window: one window unit per point, and
// edges one framebuffer pixel wide when the framebuffer is denser than the window. A
// zero-sized framebuffer (a minimised window) draws nothing.
void drawFrame(const DrawList& list, int framebufferWidth, int framebufferHeight, int windowWidth,
               int windowHeight);

}  // namespace kit::gl2
