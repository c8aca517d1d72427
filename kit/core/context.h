// The kit's whole state: drawing style, the frame being recorded, the window size and the
// application receiving events. Plain data on the one thread; the platform layer feeds it,
// the of... functions read and write it.
#pragma once

#include "core/draw_list.h"

class ofBaseApp;

namespace kit {

struct Style {
    Rgba8 color{255, 255, 255, 255};
    int circleResolution = 20;
    Rgba8 background{0, 0, 0, 255};
};

struct Context {
    Style style;
    DrawList frame;
    int windowWidth = 0, windowHeight = 0;
    bool quitRequested = false;
    ofBaseApp* app = nullptr;  // receives events; owned by the runner
    // Presses not yet released, a count for each button, and the last button pressed.
    static constexpr int kButtons = 32;
    int buttonsHeld[kButtons] = {};
    int lastButton = 0;
};

Context& context();
// Back to the state before any setup: default style, empty frame, no app.
void resetContext();
// Starts recording a frame: empties the draw list and clears it to the background.
void beginFrame();
// The sketch's part of a frame, the same on every platform: update, begin the frame, draw.
// The frame's draw list is then context().frame, for a renderer to turn into pixels. False
// where memory ran out on the way: the list is not the whole frame, and is not to be shown.
bool advanceFrame(ofBaseApp& app);

// Integer part toward minus infinity, the way positions reach mouse handlers.
int toWindowUnit(double v);

// Random numbers behind ofRandomf.
void seedRandom(uint32_t seed);
// Maps 32 random bits to [-1, 1): the top 24 bits, so every result is exact in a float.
float unitFromBits(uint32_t bits);

}  // namespace kit
