/*
 * Judges the page's parameter and the scratch canvas's offer in one chain of tests where the first
 * match wins, so their order is the rule. Each branch sets the path together with the sentence
 * that explains it, and Auto never leaves chooseWebPath. The two functions after it restate the
 * same inputs in core's types.
 */
#include "web/renderer_choice_web.h"

namespace kit::web {

namespace {

std::string named(const std::string& renderer) { return renderer.empty() ? "an unnamed renderer" : renderer; }

}  // namespace

WebPathChoice chooseWebPath(const std::optional<std::string>& parameter, const WebGlOffer& offer) {
    WebPathChoice c{DrawPath::Auto, "", ""};
    DrawPath requested = DrawPath::Auto;
    if (parameter) {
        if (*parameter == "gpu")
            requested = DrawPath::Gpu;
        else if (*parameter == "cpu")
            requested = DrawPath::Cpu;
        else
            c.note = "renderer=" + *parameter + " is neither gpu nor cpu; ignored";
    }
    const std::string cpu = "the CPU rasterizer draws: ", gl = "WebGL draws: ";
    // Asked first, so renderer=cpu wins even over a working WebGL.
    if (requested == DrawPath::Cpu) {
        c.path = DrawPath::Cpu;
        c.says = cpu + "renderer=cpu asks for it";
    } else if (!offer.webgl) {
        c.path = DrawPath::Cpu;
        c.says = cpu + (requested == DrawPath::Gpu ? "renderer=gpu asks for WebGL, but " : "") +
                 "this browser gives the page no WebGL";
    } else if (requested == DrawPath::Gpu) {
        // Reached before the caveat and software tests, so renderer=gpu overrides both, but not a
        // missing WebGL.
        c.path = DrawPath::Gpu;
        c.says = gl + "renderer=gpu asks for it (" + named(offer.renderer) + ")";
    } else if (offer.refusedForCaveat) {
        c.path = DrawPath::Cpu;
        c.says = cpu + "the browser's WebGL has a major performance caveat (" + named(offer.renderer) + ")";
    } else if (isSoftwareRenderer(offer.renderer)) {
        c.path = DrawPath::Cpu;
        c.says = cpu + "WebGL here is a software renderer (" + offer.renderer + ")";
    } else {
        c.path = DrawPath::Gpu;
        c.says = gl + "on " + named(offer.renderer);
    }
    return c;
}

GlOffer glOfferOf(const WebGlOffer& offer) {
    GlOffer o;
    o.context21 = offer.webgl;
    if (offer.webgl) o.major = 2, o.minor = 1;
    o.renderer = offer.renderer;
    // Without a caveat the field keeps GlOffer's own default.
    if (offer.refusedForCaveat) o.accelerated = GlOffer::Acceleration::Software;
    o.program = GlOffer::Program::Built;  // built when the canvas's own context opens
    return o;
}

// Must accept the same spellings as chooseWebPath: the match is exact, so "GPU" gives Auto here
// and a note there.
DrawPath requestedBy(const std::optional<std::string>& parameter) {
    if (parameter && *parameter == "gpu") return DrawPath::Gpu;
    if (parameter && *parameter == "cpu") return DrawPath::Cpu;
    return DrawPath::Auto;
}

}  // namespace kit::web
