// For the browser tests only, never in the page `make web` serves: a seed, frames held still
// so that a screenshot shows a known frame, and that frame's draw list, exactly, as text.
#include "web/frame_hooks.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "core/context.h"

namespace kit::web::hooks {

namespace {

long frames = 0;
double firstFrameAt = 0;   // ms since the page's navigation began
int framesUntilHold = -1;  // -1: never hold
std::string lastList;

std::string describe(const DrawList& list) {
    std::string out;
    char line[256];
    const Rgba8 b = list.background;
    std::snprintf(line, sizeof line, "background %d %d %d %d\n", b.r, b.g, b.b, b.a);
    out += line;
    for (const Shape& s : list.shapes) {
        const char* kind = s.kind == ShapeKind::Disc ? "disc" : s.kind == ShapeKind::Line ? "line" : "glyph";
        // %a: hexadecimal floats, which read back to the same bits.
        const Point second = s.second();
        std::snprintf(line, sizeof line, "%s %d %d %d %d %d %d %a %a %a %a\n", kind, s.color.r, s.color.g,
                      s.color.b, s.color.a, s.resolution, static_cast<unsigned char>(s.glyph), s.at.x, s.at.y,
                      second.x, second.y);
        out += line;
    }
    return out;
}

}  // namespace

bool holdFrame() {
    if (framesUntilHold == 0) return true;
    if (framesUntilHold > 0) --framesUntilHold;
    return false;
}

void frameDrawn(const DrawList& frame) {
    if (frames++ == 0) firstFrameAt = emscripten_get_now();
    lastList = describe(frame);
}

}  // namespace kit::web::hooks

extern "C" {
EMSCRIPTEN_KEEPALIVE void kit_test_seed(unsigned seed) { kit::seedRandom(seed); }
// Runs `frames` more frames, then holds; a negative count runs freely again.
EMSCRIPTEN_KEEPALIVE void kit_test_hold(int frames) { kit::web::hooks::framesUntilHold = frames; }
EMSCRIPTEN_KEEPALIVE double kit_test_frames() { return static_cast<double>(kit::web::hooks::frames); }
EMSCRIPTEN_KEEPALIVE double kit_test_first_frame_ms() { return kit::web::hooks::firstFrameAt; }
EMSCRIPTEN_KEEPALIVE const char* kit_test_frame_list() { return kit::web::hooks::lastList.c_str(); }
}
