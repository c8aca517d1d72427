// What the display's OpenGL is, learnt from a hidden window before the window the user sees
// is made, since a window gets its client API, GL or none, when it is created. The hidden
// window is a child process's, which answers within a deadline or not at all: a driver that
// hangs (llvmpipe waiting for threads it cannot start) or crashes costs only the child, and a
// process that goes on to draw on the CPU never loads a GL driver. What the driver prints goes
// with the child. The judgement of the offer is core's (core/renderer_choice.h).
#pragma once

#include "core/renderer_choice.h"

namespace kit::desktop {

// Before this process starts GLFW, which the child would otherwise share. Builds the coverage
// program in the probe's context when the choice for `requested` depends on it. An offer
// with `unanswered` set where the child could not start, died or was too slow; a termination
// signal ends the wait.
GlOffer probeGl(DrawPath requested);

}  // namespace kit::desktop
