// Draws one frame's draw list with OpenGL 2.1 in the current context, into whatever
// framebuffer is bound: each shape a small polygon whose fragment program computes the
// shape's exact coverage of every pixel, so edges are antialiased without multisampling.
#pragma once

#include "core/draw_list.h"

namespace kit::gl2 {

// Needs a current context. Returns false, with a reason, when the context cannot draw: too
// old an OpenGL, or a program that does not compile or link.
bool init(const char** whyNot);
void shutdown();
// Viewport from the framebuffer, projection from the window: one window unit per point. A
// zero-sized framebuffer (a minimised window) draws nothing.
void drawFrame(const DrawList& list, int framebufferWidth, int framebufferHeight, int windowWidth,
               int windowHeight);

}  // namespace kit::gl2
