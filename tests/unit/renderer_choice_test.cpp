// Which renderer draws the window, from what the probe context offered.
#include <gtest/gtest.h>

#include <string>

#include "core/renderer_choice.h"

namespace {

using kit::DrawPath;
using kit::GlOffer;
using Program = GlOffer::Program;

// Builds an offer as a probe would fill it, from a version, a renderer name and the driver's word
// on acceleration. The context error and the unanswered text keep their defaults, so a case that
// needs either sets it on the result.
GlOffer offer(int major, int minor, const char* renderer, int accelerated, Program program = Program::Built,
              const char* problem = "") {
    GlOffer o;
    // The flag follows from the version: 3.0 passes on its major number alone, 2.1 needs the minor
    // as well, and 2.0 and 1.4 fail. Cases in which flag and version must disagree overwrite it
    // afterwards.
    o.context21 = major > 2 || (major == 2 && minor >= 1);
    o.major = major;
    o.minor = minor;
    o.renderer = renderer;
    // As the driver says it: 1 hardware, 0 software, -1 no word.
    o.accelerated = accelerated > 0    ? GlOffer::Acceleration::Hardware
                    : accelerated == 0 ? GlOffer::Acceleration::Software
                                       : GlOffer::Acceleration::Unknown;
    o.program = program;
    o.programProblem = problem;
    return o;
}

// Both names contain "LLVM 15.0.6", because a hardware driver may name the compiler it uses. A
// name check that looked for "llvm" alone would send the real GPU to the CPU path, so the pair
// guards against loosening that match.
const char* const kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
const char* const kGpu = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)";

// The rows fix which fact wins when several apply. A request for the CPU beats even a missing
// answer; a missing answer beats everything else in the offer; too old a version or a failed
// program beats a request for the GPU. Software GL is turned down only under Auto, so asking for
// the GPU still gets it.
TEST(ChoosePath, FromTheOfferAndWhatWasAskedFor) {
    GlOffer none;
    none.contextError = "GLX: No GLXFBConfigs returned";
    GlOffer refused2_1 = offer(2, 0, kLlvmpipe, 0);  // a 2.1 context refused, a 1.0 one says 2.0
    refused2_1.context21 = false;
    // With major 0 there is no version to quote, so the sentence must say "offers none" and put
    // the context error in brackets, not claim that the display offers 0.0.
    GlOffer unknownVersion = offer(0, 0, kLlvmpipe, 0);
    unknownVersion.context21 = false;
    unknownVersion.contextError = "GLX: Failed to create context: GLXBadFBConfig";
    // The rest is a perfect hardware offer on purpose: the rows that use it pass only if the
    // missing answer is looked at before version, flag and renderer. Its text is also the end of
    // the sentence that starts "the display's OpenGL".
    GlOffer unanswered = offer(4, 6, kGpu, 1);  // whatever else it holds, it is not an answer
    unanswered.unanswered = "gave no answer within 5 s";
    using R = kit::PathReason;
    // A row holds the two inputs of choosePath, the three results expected of it, and the sentence
    // whyTheCpuDraws makes from choice and offer together. The sentence stays empty when the CPU
    // was asked for or the GL is software, since neither is a failure.
    const struct {
        const char* what;
        DrawPath requested;
        GlOffer offer;
        DrawPath path;
        // True just where the GPU path is chosen with the program still Untried: the choice then
        // stands on condition that the program gets built later.
        bool needsProgram;
        R reason;
        std::string says;  // whyTheCpuDraws; empty: nothing to say
    } cases[] = {
        {"software GL, by the flag", DrawPath::Auto, offer(4, 5, kLlvmpipe, 0), DrawPath::Cpu, false,
         R::SoftwareGl, ""},
        {"software GL, by its name", DrawPath::Auto, offer(4, 5, kLlvmpipe, -1), DrawPath::Cpu, false,
         R::SoftwareGlByName, ""},
        {"softpipe", DrawPath::Auto, offer(3, 3, "softpipe", -1), DrawPath::Cpu, false, R::SoftwareGlByName,
         ""},
        {"swrast", DrawPath::Auto, offer(2, 1, "Mesa X11 swrast", -1), DrawPath::Cpu, false,
         R::SoftwareGlByName, ""},
        {"the flag outweighs the name", DrawPath::Auto, offer(4, 5, "llvmpipe lookalike", 1), DrawPath::Gpu,
         false, R::HardwareGl, ""},
        {"a real GPU", DrawPath::Auto, offer(4, 6, kGpu, 1), DrawPath::Gpu, false, R::HardwareGl, ""},
        {"a real GPU, no flag", DrawPath::Auto, offer(4, 6, kGpu, -1), DrawPath::Gpu, false, R::HardwareGl,
         ""},
        {"GPU, program not built yet", DrawPath::Auto, offer(4, 6, kGpu, 1, Program::Untried), DrawPath::Gpu,
         true, R::HardwareGl, ""},
        {"GPU, program fails", DrawPath::Auto, offer(4, 6, kGpu, 1, Program::Failed, "link: no main"),
         DrawPath::Cpu, false, R::ProgramFailed,
         std::string("the GL renderer cannot draw on ") + kGpu + ": link: no main"},
        {"program fails, no renderer named", DrawPath::Auto,
         offer(4, 6, "", 1, Program::Failed, "line 1\nline 2\n"), DrawPath::Cpu, false, R::ProgramFailed,
         "the GL renderer cannot draw on this display: line 1 line 2"},
        {"software asked to draw", DrawPath::Gpu, offer(4, 5, kLlvmpipe, 0), DrawPath::Gpu, false,
         R::GpuAsked, ""},
        {"software asked to draw, untried", DrawPath::Gpu, offer(4, 5, kLlvmpipe, 0, Program::Untried),
         DrawPath::Gpu, true, R::GpuAsked, ""},
        {"a GPU asked for", DrawPath::Gpu, offer(4, 6, kGpu, 1), DrawPath::Gpu, false, R::GpuAsked, ""},
        {"software asked, program fails", DrawPath::Gpu,
         offer(2, 1, kLlvmpipe, 0, Program::Failed, "GLSL 1.10"), DrawPath::Cpu, false, R::ProgramFailed,
         std::string("the GL renderer cannot draw on ") + kLlvmpipe + ": GLSL 1.10"},
        {"2.0 offered", DrawPath::Auto, refused2_1, DrawPath::Cpu, false, R::NoGl21,
         "OpenGL 2.1 is needed to draw on the GPU, this display offers 2.0"},
        {"2.0 offered, GPU asked for", DrawPath::Gpu, refused2_1, DrawPath::Cpu, false, R::NoGl21,
         "OpenGL 2.1 is needed to draw on the GPU, this display offers 2.0"},
        {"1.4 reported by a 2.1 context", DrawPath::Auto,
         [] {
             // offer() would derive a false flag from 1.4, so it is set by hand. The row shows
             // that a granted 2.1 context is not enough: the version it reports is checked too.
             auto o = offer(1, 4, kGpu, 1);
             o.context21 = true;
             return o;
         }(),
         DrawPath::Cpu, false, R::NoGl21, "OpenGL 2.1 is needed to draw on the GPU, this display offers 1.4"},
        {"no context at all", DrawPath::Auto, none, DrawPath::Cpu, false, R::NoGl21,
         "OpenGL 2.1 is needed to draw on the GPU, this display offers none (GLX: No GLXFBConfigs returned)"},
        {"no context, no word why", DrawPath::Auto, GlOffer{}, DrawPath::Cpu, false, R::NoGl21,
         "OpenGL 2.1 is needed to draw on the GPU, this display offers none"},
        {"no version known", DrawPath::Auto, unknownVersion, DrawPath::Cpu, false, R::NoGl21,
         "OpenGL 2.1 is needed to draw on the GPU, this display offers none (GLX: Failed to create context: "
         "GLXBadFBConfig)"},
        {"CPU asked for, GPU there", DrawPath::Cpu, offer(4, 6, kGpu, 1), DrawPath::Cpu, false, R::CpuAsked,
         ""},
        {"CPU asked for, nothing there", DrawPath::Cpu, none, DrawPath::Cpu, false, R::CpuAsked, ""},
        {"3.0 is new enough", DrawPath::Auto, offer(3, 0, kGpu, 1), DrawPath::Gpu, false, R::HardwareGl, ""},
        {"no answer", DrawPath::Auto, unanswered, DrawPath::Cpu, false, R::Unanswered,
         "the display's OpenGL gave no answer within 5 s"},
        {"no answer, GPU asked for", DrawPath::Gpu, unanswered, DrawPath::Cpu, false, R::Unanswered,
         "the display's OpenGL gave no answer within 5 s"},
        {"no answer, CPU asked for", DrawPath::Cpu, unanswered, DrawPath::Cpu, false, R::CpuAsked, ""},
    };
    for (const auto& c : cases) {
        const kit::PathChoice got = kit::choosePath(c.requested, c.offer);
        EXPECT_EQ(got.path, c.path) << c.what;
        EXPECT_EQ(got.needsProgram, c.needsProgram) << c.what;
        EXPECT_EQ(got.reason, c.reason) << c.what;
        // The request is carried through unchanged even when the path differs from it, as for a
        // GPU asked for on a display that offers 2.0.
        EXPECT_EQ(got.requested, c.requested) << c.what;
        EXPECT_EQ(kit::whyTheCpuDraws(got, c.offer), c.says) << c.what;
    }
    // The GL renderer that would not start in the window's context, after the choice.
    kit::PathChoice late = kit::choosePath(DrawPath::Auto, offer(4, 6, kGpu, 1));
    // The choice is altered by hand here, as after a failed start. The offer still says Built with
    // no problem of its own, so the text has to come from the choice's problem field, with its tab
    // made a space and its end newline gone.
    late.path = DrawPath::Cpu;
    late.reason = R::GlCannotStart;
    late.problem = "no\tprogram\n";
    EXPECT_EQ(kit::whyTheCpuDraws(late, offer(4, 6, kGpu, 1)),
              "the GL renderer cannot draw here: no program");
}

// Every platform's setting for the renderer, read one way: a page's ?renderer= as a desktop's
// KIT_DRAW_PATH.
TEST(DrawPathNamed, ReadsAutoGpuCpuAndNothingElse) {
    // Matching is exact: capitals or a trailing space make a value unknown. An unknown value still
    // yields the usable path Auto, and only the understood flag tells it from a real "auto". A
    // null pointer means no setting and counts as understood, while an empty string does not.
    const struct {
        const char* value;
        DrawPath path;
        bool understood;
    } cases[] = {
        {nullptr, DrawPath::Auto, true},  {"auto", DrawPath::Auto, true},  {"gpu", DrawPath::Gpu, true},
        {"cpu", DrawPath::Cpu, true},     {"", DrawPath::Auto, false},     {"CPU", DrawPath::Auto, false},
        {"webgl", DrawPath::Auto, false}, {"gpu ", DrawPath::Auto, false},
    };
    for (const auto& c : cases) {
        const kit::PathSetting got = kit::drawPathNamed(c.value);
        // Null is handled apart because a std::string cannot be built from it. The quotes make the
        // trailing space of "gpu " visible in a failure message.
        const std::string what = c.value ? std::string("\"") + c.value + "\"" : "none";
        EXPECT_EQ(got.path, c.path) << what;
        EXPECT_EQ(got.understood, c.understood) << what;
    }
}

// The match ignores case and finds the name anywhere in the string, since ANGLE wraps the
// underlying driver's name in its own. An empty name counts as hardware, so a driver that says
// nothing is not turned down on its name.
TEST(IsSoftwareRenderer, KnowsSoftwareRasterizersByName) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"LLVMPIPE", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         true},
        {"ANGLE (Mesa, llvmpipe (LLVM 15.0.6 256 bits), OpenGL ES 3.2)", true},
        {"Apple Software Renderer", true},  // macOS without a GPU: a virtual machine's
        {"Apple M1", false},
        {"ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 (0x00002503) Direct3D11 vs_5_0 ps_5_0, D3D11)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

// Compares field by field, so a field newly added to the message must be added here too, or the
// round trip below would not notice its loss.
bool sameOffer(const GlOffer& a, const GlOffer& b) {
    return a.context21 == b.context21 && a.major == b.major && a.minor == b.minor &&
           a.renderer == b.renderer && a.accelerated == b.accelerated && a.contextError == b.contextError &&
           a.program == b.program && a.programProblem == b.programProblem && a.unanswered == b.unanswered;
}

// The probe's child hands its offer back as text: every field comes through, and a message
// cut short or of another shape is no answer.
TEST(OfferMessage, ComesThroughWholeOrNotAtAll) {
    // The problem text has colons, brackets and spaces in it, so the decoder may not treat those
    // as the end of a value.
    GlOffer failed = offer(2, 1, kLlvmpipe, 0, Program::Failed, "0:12(3): error: syntax error");
    failed.contextError = "GLX: something";
    // Between them these cover all three acceleration values, all three program states and an
    // empty renderer name.
    const GlOffer offers[] = {GlOffer{}, offer(4, 6, kGpu, 1), offer(4, 5, kLlvmpipe, -1, Program::Untried),
                              failed, offer(0, 0, "", 0)};
    for (const GlOffer& o : offers) {
        const std::string text = kit::encodeOffer(o);
        GlOffer back;
        // Filled in beforehand so that an empty renderer in the message has to overwrite it, not
        // merely leave the field alone.
        back.renderer = "left as it was";
        ASSERT_TRUE(kit::decodeOffer(text, back)) << text;
        EXPECT_TRUE(sameOffer(back, o)) << text;
        // Tries every proper prefix, from no text at all to the message short of its last
        // character, so the end must be recognised in full. A refused message must also leave the
        // caller's offer as it was.
        for (size_t cut = 0; cut < text.size(); ++cut) {
            GlOffer partial = offer(1, 1, "untouched", 1);
            EXPECT_FALSE(kit::decodeOffer(text.substr(0, cut), partial)) << "cut at " << cut << ":\n" << text;
            EXPECT_EQ(partial.renderer, "untouched");
        }
        EXPECT_FALSE(kit::decodeOffer(text + "more\n", back)) << "trailing text";
    }
    // A log of many lines arrives as one, the way it is said.
    GlOffer multi = failed;
    // Each line-break character becomes one space, so the closing "\r\n" leaves two. Unlike the
    // sentence for the user, the message does not trim its end.
    multi.programProblem = "first line\nsecond line\r\n";
    GlOffer back;
    ASSERT_TRUE(kit::decodeOffer(kit::encodeOffer(multi), back));
    EXPECT_EQ(back.programProblem, "first line second line  ");
    // Nothing at all, no fields, an unknown word, a yes-or-no flag of 2, and letters in place of
    // version numbers.
    for (const char* garbage : {"", "end\n", "hello\n", "context21 2\nversion 1 0\n",
                                "context21 1\nversion x y\naccelerated 0\n"}) {
        EXPECT_FALSE(kit::decodeOffer(garbage, back)) << garbage;
    }
    // Starts from a message that decodes and changes one digit, so nothing but the value 7 can be
    // the cause of the refusal.
    std::string outOfRange = kit::encodeOffer(offer(4, 6, kGpu, 1));
    // 13 is the length of "accelerated 1". Were that text ever renamed, find would return npos and
    // replace would throw, so the test could not pass by accident.
    outOfRange.replace(outOfRange.find("accelerated 1"), 13, "accelerated 7");
    EXPECT_FALSE(kit::decodeOffer(outOfRange, back));
}

}  // namespace
