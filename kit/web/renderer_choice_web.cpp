/*
 * Turns what a scratch canvas got from WebGL into the offer core judges, then words core's choice,
 * or a parameter it did not understand, as console text without calling the browser itself.
 */
#include "web/renderer_choice_web.h"

namespace kit::web {

namespace {

std::string named(const std::string& renderer) { return renderer.empty() ? "an unnamed renderer" : renderer; }

}  // namespace

GlOffer glOfferOf(const WebGlOffer& offer) {
    GlOffer o;
    o.context21 = offer.webgl;
    o.renderer = offer.renderer;
    // Set only on a caveat; otherwise the field keeps core's default, leaving the renderer's name
    // to tell.
    if (offer.refusedForCaveat) o.accelerated = GlOffer::Acceleration::Software;
    o.program = GlOffer::Program::Built;
    return o;
}

std::string rendererLine(const PathChoice& choice, const GlOffer& offer) {
    const std::string cpu = "the CPU rasterizer draws: ", gl = "WebGL draws: ";
    switch (choice.reason) {
        case PathReason::CpuAsked: return cpu + "renderer=cpu asks for it";
        case PathReason::GpuAsked: return gl + "renderer=gpu asks for it (" + named(offer.renderer) + ")";
        case PathReason::HardwareGl: return gl + "on " + named(offer.renderer);
        case PathReason::SoftwareGl:
            return cpu + "the browser's WebGL has a major performance caveat (" + named(offer.renderer) + ")";
        case PathReason::SoftwareGlByName:
            return cpu + "WebGL here is a software renderer (" + offer.renderer + ")";
        case PathReason::NoGl21:
            // Asked for renderer=gpu, the line explains why that request failed; otherwise the
            // middle clause is empty.
            return cpu + (choice.requested == DrawPath::Gpu ? "renderer=gpu asks for WebGL, but " : "") +
                   "this browser gives the page no WebGL";
        // These leave the switch for core's own wording below, which is prefixed as a CPU line, so
        // a reason where WebGL draws needs its own return above.
        case PathReason::Unanswered:
        case PathReason::ProgramFailed:
        case PathReason::GlCannotStart: break;
    }
    return cpu + whyTheCpuDraws(choice, offer);
}

std::string parameterNote(const std::string& value) {
    return "renderer=" + value + " is neither gpu nor cpu; ignored";
}

}  // namespace kit::web
