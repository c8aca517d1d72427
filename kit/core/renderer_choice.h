// Which renderer draws the window, decided once for every platform from what a probe showed
// before the window the user sees is opened (a window's client API, a canvas's context, is
// fixed when it is made). A real GPU draws with the GL coverage renderer; a software OpenGL or
// WebGL (llvmpipe, softpipe, swrast, SwiftShader) is not asked to, nor one older than 2.1,
// nor one whose coverage program does not build: there the CPU rasterizer draws, and the
// platform's presenter shows its image. The platform's setting can ask for either path.
//
// Pure: the platform gathers the offer and its setting's value, this judges them and gives
// the reason as a code, which each platform words in its own line (whyTheCpuDraws is the
// desktop's words).
#pragma once

#include <string>

namespace kit {

enum class DrawPath {
    Auto,  // what the program uses: the GPU only where it is a real one
    Gpu,   // the GL renderer on any OpenGL 2.1 that can build its program, software ones too
    Cpu,
};

// What the display's OpenGL offered a hidden probe window.
struct GlOffer {
    bool context21 = false;    // a 2.1 context was made
    int major = 0, minor = 0;  // the version it reports, or that a context of any version does; 0 unknown
    std::string renderer;      // GL_RENDERER
    // The driver's own word (GLX_RENDERER_ACCELERATED_MESA, Windows' generic pixel formats),
    // where it gives one.
    enum class Acceleration { Unknown, Hardware, Software } accelerated = Acceleration::Unknown;
    std::string contextError;  // why no context could be made, when none could
    enum class Program { Untried, Built, Failed } program = Program::Untried;
    std::string programProblem;  // when Failed
    // Why nothing could be learnt: the probe could not start, ended without an answer or gave
    // none in time (a driver that hangs, a process without threads). Empty when it answered.
    std::string unanswered;
    // Whether a probe was asked at all (not where the CPU was asked for); core sets it.
    bool asked = false;

    // The probe was asked and found no 2.1 context, or gave no answer: a process short of
    // threads or memory, say, where a GL that shows CPU images had better start no threads.
    bool probeFailed() const { return asked && (!unanswered.empty() || !context21); }
};

// The offer as lines of text, for a probe run in another process to hand back; decodeOffer
// takes only a whole message, so one cut short is no answer. Strings go on one line each.
std::string encodeOffer(const GlOffer& offer);
bool decodeOffer(const std::string& text, GlOffer& offer);

// Why the window draws where it does.
enum class PathReason {
    CpuAsked,          // the setting asks for the CPU
    GpuAsked,          // the setting asks for the GPU, and the GL renderer can draw there
    HardwareGl,        // the GL is a real GPU's
    SoftwareGl,        // the driver says the GL is a software one (a browser: a performance caveat)
    SoftwareGlByName,  // the renderer's name says so, the driver giving no word
    Unanswered,        // the probe gave no answer
    NoGl21,            // no 2.1 context (no WebGL), or one that reports an older version
    ProgramFailed,     // the coverage program does not build there
    GlCannotStart,     // chosen, but the GL renderer could not start in the window's own context
};

struct PathChoice {
    DrawPath path;  // Gpu or Cpu
    PathReason reason;
    // Gpu with the program untried: build it in the probe context and choose again.
    bool needsProgram = false;
    DrawPath requested = DrawPath::Auto;
    std::string problem;  // GlCannotStart: why, as the renderer said it
};

PathChoice choosePath(DrawPath requested, const GlOffer& offer);

// Why the CPU draws where the GPU was wanted, in one line; empty where there is nothing to
// say (the GPU draws, the CPU was asked for, the GL on offer is a software one).
std::string whyTheCpuDraws(const PathChoice& choice, const GlOffer& offer);

// A platform's setting for the renderer: "auto", "gpu" or "cpu", or none given (nullptr).
// Any other value, the empty one included, is Auto and not understood, for the platform to
// say so.
struct PathSetting {
    DrawPath path = DrawPath::Auto;
    bool understood = true;
};
PathSetting drawPathNamed(const char* value);

// llvmpipe, softpipe, swrast, SwiftShader, Apple's software renderer and the like, from the
// GL_RENDERER string (or WebGL's unmasked renderer, which names the driver under ANGLE).
bool isSoftwareRenderer(const std::string& renderer);

}  // namespace kit
