// Draws one frame's draw list with OpenGL 2.1, OpenGL ES 2.0 or WebGL 1 in the current
// context, into whatever framebuffer is bound: each shape a small polygon whose fragment
// program computes the shape's exact coverage of every pixel, so edges are antialiased
// without multisampling.
#pragma once

#include <initializer_list>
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
// The current context's version and renderer into `offer`, as a probe reads them.
void readContext(GlOffer& offer);

// A program of the two sources, each after the context's version prelude (GLSL 1.20, or ES
// 1.00 with high precision where it has it) or the one given, its attributes at the locations
// given. 0, with the compile or link log, on failure. `what` names it in the log ("coverage").
struct AttributeAt {
    unsigned location;
    const char* name;
};
unsigned buildProgram(const char* what, const char* vertexSource, const char* fragmentSource,
                      std::initializer_list<AttributeAt> attributes, std::string& whyNot,
                      const char* prelude = nullptr);
// Viewport from the framebuffer, projection from the window: one window unit per point, and
// edges one framebuffer pixel wide when the framebuffer is denser than the window. A
// zero-sized framebuffer (a minimised window) draws nothing.
void drawFrame(const DrawList& list, int framebufferWidth, int framebufferHeight, int windowWidth,
               int windowHeight);

}  // namespace kit::gl2
