// Which renderer draws the page, decided before the visible canvas gets its one context, from
// what a scratch canvas was offered: the WebGL renderer where the browser has a real GPU, the
// CPU rasterizer where it has no WebGL, refuses a context with failIfMajorPerformanceCaveat
// or names a software rasterizer (SwiftShader, llvmpipe, softpipe). The page's ?renderer=gpu
// or ?renderer=cpu overrides the judgement; any other value is ignored, with a note.
//
// Pure: the platform gathers the offer and the parameter, this only judges them and words the
// one line the console gets.
#pragma once

#include <optional>
#include <string>

#include "core/renderer_choice.h"

namespace kit::web {

// What a scratch canvas got from the browser's WebGL.
struct WebGlOffer {
    bool webgl = false;             // a WebGL 1 context, with no conditions
    bool refusedForCaveat = false;  // none with failIfMajorPerformanceCaveat, though one without
    std::string renderer;           // the unmasked renderer where exposed, else RENDERER
};

struct WebPathChoice {
    DrawPath path;     // Gpu or Cpu
    std::string says;  // which renderer draws and why, for the console
    std::string note;  // about an ignored parameter; empty where there is none
};

// `parameter`: the value of ?renderer=, absent where the page's address has none.
WebPathChoice chooseWebPath(const std::optional<std::string>& parameter, const WebGlOffer& offer);

// What core's choice (core/renderer_choice.h) judges, which comes to the same path: the scratch
// canvas's WebGL as an offer (WebGL 1 has all the GL renderer's subset needs; a caveat is the
// browser's word that it is drawn in software), and the path ?renderer= asks for.
GlOffer glOfferOf(const WebGlOffer& offer);
DrawPath requestedBy(const std::optional<std::string>& parameter);

}  // namespace kit::web
