// kit.h: the small creative-coding kit the sketch is written against, and the only header the
// sketch includes.
//
// What it gives: one window (on the desktop, or a canvas in a web page), a frame loop that
// calls the application's setup once and then update and draw once per frame, mouse and key
// events, immediate-mode 2D drawing in a colour that persists until set again, bitmap text,
// random numbers and two small maths helpers. Drawing is recorded as a list of shapes that a
// renderer turns into pixels: OpenGL on a real GPU, the kit's own rasterizer on the CPU where
// there is none; the pixels are the same either way.
//
// Coordinates are window units with the origin at the top-left corner and y growing downward.
// Colours are 8-bit RGBA and every shape is alpha-blended over what is already drawn.
// Before setup the style is opaque white, filled, with circles of 20 segments.
//
// How to use it:
//     int main() {
//         ofSetupOpenGL(1024, 768, OF_WINDOW);
//         ofRunApp(new MyApp());   // runs until Escape, the close control or a signal
//         return 0;
//     }
//
// Everything runs on the calling thread; none of it is thread-safe.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "core/keys.h"

enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1 };

// Key codes that handlers receive: printable keys arrive as their characters, the rest as
// these codes or, for keys without one here, values above 255 (core/keys.h names them).
constexpr int OF_KEY_DEL = kit::keys::kDelete;
constexpr int OF_KEY_TAB = kit::keys::kTab;
constexpr int OF_KEY_RETURN = kit::keys::kReturn;
constexpr int OF_KEY_ESC = kit::keys::kEscape;
constexpr int OF_KEY_BACKSPACE = kit::keys::kBackspace;

constexpr int OF_MOUSE_BUTTON_LEFT = 0;
constexpr int OF_MOUSE_BUTTON_MIDDLE = 1;
constexpr int OF_MOUSE_BUTTON_RIGHT = 2;

struct ofColor {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    ofColor() = default;
    explicit ofColor(int gray, int alpha = 255);
    ofColor(int red, int green, int blue, int alpha = 255);
    static const ofColor white;
    static const ofColor black;
};

struct ofDragInfo {
    std::vector<std::string> files;
    float x = 0, y = 0;  // where the drop landed, window units
};

struct ofMessage {
    std::string message;
};

// The application: override what you need; every handler does nothing by default.
class ofBaseApp {
public:
    virtual ~ofBaseApp() = default;
    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void keyPressed(int /*key*/) {}
    virtual void keyReleased(int /*key*/) {}
    virtual void mouseMoved(int /*x*/, int /*y*/) {}
    virtual void mouseDragged(int /*x*/, int /*y*/, int /*button*/) {}
    virtual void mousePressed(int /*x*/, int /*y*/, int /*button*/) {}
    virtual void mouseReleased(int /*x*/, int /*y*/, int /*button*/) {}
    virtual void mouseEntered(int /*x*/, int /*y*/) {}
    virtual void mouseExited(int /*x*/, int /*y*/) {}
    virtual void windowResized(int /*w*/, int /*h*/) {}
    virtual void dragEvent(ofDragInfo /*dragInfo*/) {}
    virtual void gotMessage(ofMessage /*msg*/) {}
};

// Opens the window: w x h window units, resizable, frames at the display's rate. Without a
// display it says why on stderr and ends the process with status 1; without a usable OpenGL
// the CPU draws, and it says why in one line. In a page, the canvas is the window.
void ofSetupOpenGL(int w, int h, ofWindowMode mode);
// Takes ownership of app, calls setup, runs the frame loop until Escape is pressed, the
// window is closed or the platform's termination request comes (on POSIX systems an INT,
// TERM, QUIT, HUP or ABRT signal; on Windows Ctrl-C, Ctrl-Break or the console's close),
// destroys app, returns 0. In a page it returns at once and the browser runs the frames.
int ofRunApp(ofBaseApp* app);

// Current size of the drawing area in window units.
int ofGetWidth();
int ofGetHeight();

// The colour every frame starts from.
void ofBackground(int gray, int alpha = 255);
void ofSetCircleResolution(int resolution);

void ofSetColor(int r, int g, int b, int a = 255);
void ofSetColor(const ofColor& color, int a);

// A filled regular polygon of the current circle resolution, vertices from 0 degrees round.
void ofDrawCircle(float x, float y, float radius);
// A line one unit wide.
void ofDrawLine(float x1, float y1, float x2, float y2);
// Fixed-width text, 8 units per character, baseline at y; '\n' starts a new line.
void ofDrawBitmapString(const std::string& text, float x, float y);
void ofDrawBitmapString(const char* text, float x, float y);

// Inline: a sketch may call it for every pair of its shapes each frame.
inline float ofDist(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}
// Linear map of value from [inMin, inMax] to [outMin, outMax]; outMin when the input range is
// narrower than float epsilon.
float ofMap(float value, float inMin, float inMax, float outMin, float outMax, bool clamp = false);
// Uniform in [-1, 1), seeded once per process, differently in every run.
float ofRandomf();
