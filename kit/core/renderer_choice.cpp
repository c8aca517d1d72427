/*
 * Turns a renderer setting and a probe's findings into the path a window is drawn on.
 * drawPathNamed reads the setting into a request, then choosePath tests that request against the
 * offer, and the first test that settles it returns. isSoftwareRenderer serves choosePath where
 * the offer carries no acceleration flag. No state is kept between calls.
 */
#include "core/renderer_choice.h"

#include <algorithm>
#include <cctype>

namespace kit {

DrawPath drawPathNamed(const char* setting, const char* settingName, std::string& complaint) {
    const std::string v = setting ? setting : "";
    if (v == "gpu") return DrawPath::Gpu;
    if (v == "cpu") return DrawPath::Cpu;
    // The match is exact, so "GPU" is refused too. complaint is left untouched for accepted
    // values, so it must come in empty.
    if (!v.empty() && v != "auto")
        complaint = std::string(settingName) + "=" + v + " is none of auto, gpu, cpu; taken as auto";
    return DrawPath::Auto;
}

bool isSoftwareRenderer(const std::string& renderer) {
    std::string r = renderer;
    // Lowered to match the lower-case names below; unsigned char keeps high bytes from reaching
    // tolower as negatives, which is undefined.
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

PathChoice choosePath(DrawPath requested, const GlOffer& offer) {
    if (requested == DrawPath::Cpu) return {DrawPath::Cpu, "", false};
    if (!offer.unanswered.empty()) return {DrawPath::Cpu, "the display's OpenGL " + offer.unanswered, false};
    // An unknown version (major 0) does not count as too old; 2.0 does, 2.1 and 3.0 do not.
    const bool tooOld = offer.major > 0 && (offer.major < 2 || (offer.major == 2 && offer.minor < 1));
    if (!offer.context21 || tooOld) {
        std::string offers;
        if (offer.major > 0)
            offers = std::to_string(offer.major) + "." + std::to_string(offer.minor);
        else
            offers = offer.contextError.empty() ? "none" : "none (" + offer.contextError + ")";
        return {DrawPath::Cpu, "OpenGL 2.1 is needed to draw on the GPU, this display offers " + offers,
                false};
    }
    // The flag is the driver's own word; the name is only a guess where it is missing.
    const bool software = offer.accelerated != GlOffer::Acceleration::Unknown
                              ? offer.accelerated == GlOffer::Acceleration::Software
                              : isSoftwareRenderer(offer.renderer);
    // Comes before the program's state, so under Auto a software renderer never asks for a build.
    if (requested == DrawPath::Auto && software) return {DrawPath::Cpu, "", false};
    switch (offer.program) {
        case GlOffer::Program::Untried: return {DrawPath::Gpu, "", true};
        case GlOffer::Program::Built: return {DrawPath::Gpu, "", false};
        case GlOffer::Program::Failed: break;
    }
    std::string why =
        "the GL renderer cannot draw on " + (offer.renderer.empty() ? "this display" : offer.renderer);
    if (!offer.programProblem.empty()) why += ": " + offer.programProblem;
    return {DrawPath::Cpu, why, false};
}

}  // namespace kit
