// The page's renderer, chosen by core (core/renderer_choice.h) from what a scratch canvas was
// offered before the visible canvas gets its one context, and from the page's ?renderer=,
// read by core's setting parser: the WebGL renderer where the browser has a real GPU, the CPU
// rasterizer where it has no WebGL, refuses a context with failIfMajorPerformanceCaveat or
// names a software rasterizer (SwiftShader, llvmpipe, softpipe). Here only the offer is made
// and the choice's reason worded, as the one line the console gets.
#pragma once

#include <string>

#include "core/renderer_choice.h"

namespace kit::web {

// What a scratch canvas got from the browser's WebGL.
struct WebGlOffer {
    bool webgl = false;             // a WebGL 1 context, with no conditions
    bool refusedForCaveat = false;  // none with failIfMajorPerformanceCaveat, though one without
    std::string renderer;           // the unmasked renderer where exposed, else RENDERER
};

// The offer as core judges it: WebGL 1 has all of the GL renderer's subset (its version says
// nothing of that, so none is given); a caveat is the browser's word that it draws in
// software; the program is built when the visible canvas's context opens.
GlOffer glOfferOf(const WebGlOffer& offer);

// Which renderer draws and why, for the console.
std::string rendererLine(const PathChoice& choice, const GlOffer& offer);
// About a ?renderer= value that core's parser did not understand.
std::string parameterNote(const std::string& value);

}  // namespace kit::web
