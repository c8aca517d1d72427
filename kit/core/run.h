// run.h: the window and the frame, the same on every platform, over the primitives a
// platform gives (platform.h). ofSetupOpenGL and ofRunApp are built from these; tests open
// windows and step frames with them.
//
// Opening: probe what the display's OpenGL offers, choose the path (renderer_choice.h), open
// the window for it, fall back to the CPU when the GL renderer cannot start there, make the
// first image, and say in one line why the CPU draws where the GPU was wanted.
//
// A frame: update, clear, draw (advanceFrame), render on the chosen path, present, pace,
// poll events: runFrame, in that order. A minimised or empty window is neither drawn nor
// presented; the sketch runs on at the same cadence. Memory that runs out skips the frame,
// which the next one tries again.
//
// Pacing (pacing.h): after the present, the next frame starts at the pacer's time, on the
// platform's clock, with the display's rate read again each second and when the platform says
// the window may be on another display; a page's browser paces its own frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/platform.h"
#include "core/renderer_choice.h"

class ofBaseApp;

namespace kit {

// Opens the window on `on`, drawn by the renderer `requested` asks for as far as the display
// allows. False with why only where there is no window at all.
bool openWindow(Platform& on, Size size, bool fullscreen, DrawPath requested, std::string& whyNot);
void closeWindow();
bool windowOpen();
// The renderer the window settled on: Gpu or Cpu.
DrawPath drawPath();
// On the CPU path, the frame as last drawn (0xAARRGGBB, top row first, `stride` pixels a row);
// nullptr on the GPU path and before the first frame.
const uint32_t* cpuFrame(int& width, int& height, int& stride);

// One pass of the loop. beforePresent, if given, runs once the frame is drawn and before it
// is shown, with its pixels still readable (from the back buffer, or cpuFrame); it does not
// run for a frame that is not drawn.
void runFrame(ofBaseApp& app, const std::function<void()>& beforePresent = {});
// The frame as last recorded, drawn again at the window's size now and shown, with nothing of
// the sketch run: what a repaint between frames shows, and a resize inside a platform's own
// size loop, so that what it uncovers never shows the pixels that were there before.
void redrawFrame();
// Whether the loop is to stop: Escape, or the platform's stop request (the close control, a
// signal).
bool stopRequested();
// Pacing, on by default; tests that step frames turn it off.
void setPacing(bool on);
// The window may be on another display now, or the display's mode changed: its rate is read
// again before the next frame's wait.
void displayMayHaveChanged();

// A line on the platform's message stream, with the program's name in front: the platform's
// that a window is opened on, or that speakThrough names before one is.
void report(const std::string& text);
void speakThrough(Platform& p);

// The renderer an environment's setting `name` asks for, its value as given (nullptr or empty
// for none); a value that is none of auto, gpu, cpu is reported and taken as auto.
DrawPath drawPathSetting(const char* name, const char* value);

}  // namespace kit
