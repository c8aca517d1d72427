/*
 * Turns a setting and a probe's findings into a draw path with a reason code, and words that
 * reason for the desktop. In choosePath the first test that holds decides, so their order sets
 * which reason is reported. whyTheCpuDraws reads the choice together with the offer it was made
 * from, and nothing here keeps state between calls.
 */
#include "core/renderer_choice.h"

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

// A driver's log can run to many lines; the kit says each thing in one.
std::string oneLine(std::string s) {
    // Each break becomes one blank and only trailing blanks go: "a\r\nb\n" ends as "a", two
    // blanks, "b".
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

PathSetting drawPathNamed(const char* value) {
    if (!value) return {};
    const std::string v = value;
    if (v == "gpu") return {DrawPath::Gpu, true};
    if (v == "cpu") return {DrawPath::Cpu, true};
    // The match is case-sensitive, so "GPU" lands here as Auto, not understood.
    return {DrawPath::Auto, v == "auto"};
}

bool isSoftwareRenderer(const std::string& renderer) {
    std::string r = renderer;
    // The unsigned char parameter matters: std::tolower is undefined for the negative values that
    // bytes above 127 have where char is signed.
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "apple software renderer"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

PathChoice choosePath(DrawPath requested, const GlOffer& offer) {
    PathChoice c{DrawPath::Cpu, PathReason::CpuAsked, false, requested, ""};
    // c starts as a CPU choice, so an early return has only its reason to fill in.
    const auto cpu = [&c](PathReason why) {
        c.reason = why;
        return c;
    };
    if (requested == DrawPath::Cpu) return cpu(PathReason::CpuAsked);
    if (!offer.unanswered.empty()) return cpu(PathReason::Unanswered);
    // Major 0 is an unknown version and does not count as too old; 2.0 does, 2.1 and 3.0 do not.
    const bool tooOld = offer.major > 0 && (offer.major < 2 || (offer.major == 2 && offer.minor < 1));
    if (!offer.context21 || tooOld) return cpu(PathReason::NoGl21);
    // The flag is the driver's own word; the name is only a guess where it is missing.
    const bool driverSays = offer.accelerated != GlOffer::Acceleration::Unknown;
    const bool software = driverSays ? offer.accelerated == GlOffer::Acceleration::Software
                                     : isSoftwareRenderer(offer.renderer);
    // Asking for Gpu outright skips this test, so llvmpipe is refused only under Auto.
    if (requested == DrawPath::Auto && software)
        return cpu(driverSays ? PathReason::SoftwareGl : PathReason::SoftwareGlByName);
    if (offer.program == GlOffer::Program::Failed) return cpu(PathReason::ProgramFailed);
    c.path = DrawPath::Gpu;
    c.reason = requested == DrawPath::Gpu ? PathReason::GpuAsked : PathReason::HardwareGl;
    // Once the program is tried, a second call either returns Gpu with this false or stops above
    // at ProgramFailed.
    c.needsProgram = offer.program == GlOffer::Program::Untried;
    return c;
}

std::string whyTheCpuDraws(const PathChoice& choice, const GlOffer& offer) {
    switch (choice.reason) {
        case PathReason::Unanswered: return oneLine("the display's OpenGL " + offer.unanswered);
        case PathReason::NoGl21: {
            std::string offers;
            if (offer.major > 0)
                offers = std::to_string(offer.major) + "." + std::to_string(offer.minor);
            else
                offers = offer.contextError.empty() ? "none" : "none (" + offer.contextError + ")";
            return oneLine("OpenGL 2.1 is needed to draw on the GPU, this display offers " + offers);
        }
        case PathReason::ProgramFailed: {
            std::string why = "the GL renderer cannot draw on " +
                              (offer.renderer.empty() ? "this display" : offer.renderer);
            if (!offer.programProblem.empty()) why += ": " + offer.programProblem;
            return oneLine(why);
        }
        // choosePath never gives this reason; openWindow sets it, with the problem, when the
        // window's own context cannot draw.
        case PathReason::GlCannotStart: return oneLine("the GL renderer cannot draw here: " + choice.problem);
        case PathReason::CpuAsked:
        case PathReason::GpuAsked:
        case PathReason::HardwareGl:
        case PathReason::SoftwareGl:
        case PathReason::SoftwareGlByName: break;
    }
    return "";
}

}  // namespace kit
