// What the display's OpenGL is, learnt from a hidden window before the window the user sees
// is made, since a window gets its client API, GL or none, when it is created. The judgement
// of the offer is core's (core/renderer_choice.h).
#pragma once

#include "core/renderer_choice.h"

namespace kit::desktop {

// Needs glfwInit. Builds the coverage program in the probe's context when the choice for
// `requested` depends on it.
GlOffer probeGl(DrawPath requested);

}  // namespace kit::desktop
