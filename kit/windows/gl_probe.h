// What the system's OpenGL is, learnt from a hidden window before the window the user sees is
// made: a window's pixel format, GL or none, is set once. The judgement of the offer is
// core's (core/renderer_choice.h).
#pragma once

#include <string>

#include "core/renderer_choice.h"

namespace kit::windows {

GlOffer probeGl(DrawPath requested);

// Makes a GL 2.1-capable context on the window's device context (an HDC) and makes it current,
// with the GL 2.1 entry points loaded; nullptr with the reason when it cannot. The pixel
// format it sets stays with the window.
void* makeGlContext(void* dc, std::string& whyNot, bool* generic = nullptr);
void deleteGlContext(void* context);

}  // namespace kit::windows
