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
    bool stopRequested = false;  // by Escape
    ofBaseApp* app = nullptr;  // receives events; owned by the runner
    // The buttons each pointer pressed and has not released (a slot with none is free), and the
    // last button pressed.
    struct Held {
        int pointer = 0;
        uint32_t buttons = 0;  // a bit for each button
    };
    static constexpr int kPointers = 16;  // more than a hand has fingers
    Held held[kPointers];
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
