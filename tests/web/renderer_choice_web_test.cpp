// The page's choice of renderer, core's, from what a scratch canvas was offered and the
// address's renderer= value, and the page's words for it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "web/renderer_choice_web.h"

namespace {

using kit::DrawPath;
using kit::web::WebGlOffer;

// The name has parentheses of its own, and the expected lines wrap it in one more pair, so it must
// reach the page's words whole, neither cut nor escaped.
const char* const kSwiftShader =
    "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)";
const char* const kLlvmpipe = "ANGLE (Mesa, llvmpipe (LLVM 15.0.6 256 bits), OpenGL ES 3.2)";
// Like kLlvmpipe, this holds both "ANGLE" and "Mesa", yet the table expects Gpu here and Cpu
// there: neither word alone may mark a software renderer.
const char* const kGpu = "ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)";

// An offer in which WebGL is there, filled by position, so the order of the values matters. Rows
// for a browser without WebGL use WebGlOffer{} instead.
WebGlOffer offer(const char* renderer, bool refusedForCaveat = false) {
    return {true, refusedForCaveat, renderer};
}

// Each row goes through the whole chain, from the parameter's text to the path, the line and the
// note. An asked-for path beats the software name and the caveat, but gpu without any WebGL still
// ends at Cpu.
TEST(WebPathChoice, FollowsTheOfferAndTheParameter) {
    const std::optional<std::string> none;
    const struct {
        const char* what;
        // No value means the address has no renderer= at all, and reaches the parser as a null
        // pointer. An empty string is a value given but not understood, so it earns a note.
        std::optional<std::string> parameter;
        WebGlOffer offer;
        DrawPath path;
        // An ignored value changes the note, not the choice: "webgl" with kGpu expects the same
        // path and line as no parameter with kGpu, plus the note.
        std::string says, note;
    } cases[] = {
        {"SwiftShader", none, offer(kSwiftShader), DrawPath::Cpu,
         std::string("the CPU rasterizer draws: WebGL here is a software renderer (") + kSwiftShader + ")",
         ""},
        {"llvmpipe", none, offer(kLlvmpipe), DrawPath::Cpu,
         std::string("the CPU rasterizer draws: WebGL here is a software renderer (") + kLlvmpipe + ")", ""},
        {"a GPU", none, offer(kGpu), DrawPath::Gpu, std::string("WebGL draws: on ") + kGpu, ""},
        {"no WebGL", none, WebGlOffer{}, DrawPath::Cpu,
         "the CPU rasterizer draws: this browser gives the page no WebGL", ""},
        {"a caveat, whatever the name", none, offer(kGpu, true), DrawPath::Cpu,
         std::string("the CPU rasterizer draws: the browser's WebGL has a major performance caveat (") +
             kGpu + ")",
         ""},
        {"a GPU with no name", none, offer(""), DrawPath::Gpu, "WebGL draws: on an unnamed renderer", ""},
        {"cpu asked for, GPU there", std::string("cpu"), offer(kGpu), DrawPath::Cpu,
         "the CPU rasterizer draws: renderer=cpu asks for it", ""},
        {"gpu asked for, software there", std::string("gpu"), offer(kSwiftShader), DrawPath::Gpu,
         std::string("WebGL draws: renderer=gpu asks for it (") + kSwiftShader + ")", ""},
        {"gpu asked for, caveat", std::string("gpu"), offer(kGpu, true), DrawPath::Gpu,
         std::string("WebGL draws: renderer=gpu asks for it (") + kGpu + ")", ""},
        {"gpu asked for, no WebGL", std::string("gpu"), WebGlOffer{}, DrawPath::Cpu,
         "the CPU rasterizer draws: renderer=gpu asks for WebGL, but this browser gives the page no WebGL",
         ""},
        {"unknown value", std::string("webgl"), offer(kGpu), DrawPath::Gpu,
         std::string("WebGL draws: on ") + kGpu, "renderer=webgl is neither gpu nor cpu; ignored"},
        {"case matters", std::string("CPU"), offer(kGpu), DrawPath::Gpu,
         std::string("WebGL draws: on ") + kGpu, "renderer=CPU is neither gpu nor cpu; ignored"},
        {"auto, as on the desktop", std::string("auto"), offer(kSwiftShader), DrawPath::Cpu,
         std::string("the CPU rasterizer draws: WebGL here is a software renderer (") + kSwiftShader + ")",
         ""},
        {"empty value", std::string(""), offer(kSwiftShader), DrawPath::Cpu,
         std::string("the CPU rasterizer draws: WebGL here is a software renderer (") + kSwiftShader + ")",
         "renderer= is neither gpu nor cpu; ignored"},
    };
    for (const auto& c : cases) {
        // As the page does it: the parameter through core's parser, the offer to core's choice.
        const kit::PathSetting setting = kit::drawPathNamed(c.parameter ? c.parameter->c_str() : nullptr);
        // Kept in a variable because both the choice and the line's wording read it.
        const kit::GlOffer glOffer = kit::web::glOfferOf(c.offer);
        const kit::PathChoice got = kit::choosePath(setting.path, glOffer);
        EXPECT_EQ(got.path, c.path) << c.what;
        EXPECT_FALSE(got.needsProgram) << c.what << ": the visible canvas's context builds the program";
        EXPECT_EQ(kit::web::rendererLine(got, glOffer), c.says) << c.what;
        // The parameter is dereferenced only when the setting was not understood, so this relies
        // on the parser taking a null pointer as understood.
        EXPECT_EQ(setting.understood ? "" : kit::web::parameterNote(*c.parameter), c.note) << c.what;
    }
}

// WebGL that will not start on the visible canvas after all: the CPU draws, and the line says why.
TEST(WebPathChoice, SaysWhyTheCpuDrawsWhereWebGlCouldNotStart) {
    const kit::GlOffer glOffer = kit::web::glOfferOf(offer(kGpu));
    kit::PathChoice choice = kit::choosePath(DrawPath::Auto, glOffer);
    // The rest turns a Gpu choice into a failed one, so it means nothing unless the offer alone
    // led to Gpu first.
    ASSERT_EQ(choice.path, DrawPath::Gpu);
    // The failure comes after choosePath has answered, so the choice is overwritten by hand while
    // glOffer still describes a working GPU. The line must follow the reason and problem set here,
    // and leave out the GPU's name.
    choice.path = DrawPath::Cpu;
    choice.reason = kit::PathReason::GlCannotStart;
    choice.problem = "this browser gives the page no WebGL";
    EXPECT_EQ(
        kit::web::rendererLine(choice, glOffer),
        "the CPU rasterizer draws: the GL renderer cannot draw here: this browser gives the page no WebGL");
}

}  // namespace
