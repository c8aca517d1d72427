// Which renderer draws the window, decided from what a probe context showed before the window
// the user sees is opened (a window's client API is fixed when it is created). A real GPU
// draws with the GL coverage renderer; a software OpenGL (llvmpipe, softpipe, swrast) is not
// asked to, nor one older than 2.1, nor one whose coverage program does not build: there the
// CPU rasterizer draws and the image goes straight to the X window.
//
// Pure: the platform layer gathers the offer, this only judges it.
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

struct PathChoice {
    DrawPath path;  // Gpu or Cpu
    // Why the GPU was wanted and is not used, for one line on stderr; empty where there is
    // nothing to say (the CPU was asked for, or the GL on offer is a software one).
    std::string reason;
    // Gpu with the program untried: build it in the probe context and choose again.
    bool needsProgram = false;
};

PathChoice choosePath(DrawPath requested, const GlOffer& offer);

// A platform's setting for the renderer ("auto", "gpu", "cpu"); another value is Auto, with
// `complaint` saying so, and none (nullptr or empty) is Auto.
DrawPath drawPathNamed(const char* setting, const char* settingName, std::string& complaint);

// llvmpipe, softpipe, swrast, SwiftShader and the like, from the GL_RENDERER string (or WebGL's
// unmasked renderer, which names the driver under ANGLE).
bool isSoftwareRenderer(const std::string& renderer);

}  // namespace kit
