// The probe's commands, each returning the process's status (main.cpp lists them): the
// window's own (window.cpp) and the judgements over its screenshots (judgements.cpp).
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>

namespace probe {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// window.cpp
int cmdWindow(long pid, double timeout);
int cmdConfigure(Window win, bool move, int a, int b, double timeout);
int cmdClose(Window win);

// judgements.cpp
int cmdHelpText(Window win, double timeout, bool amongCircles);
int cmdCircles(Window win);
int cmdWaitCount(Window win, size_t want, double timeout);
int cmdFirstCircle(Window win, double px, double py, double timeout);
int cmdFreeSpot(Window win);
int cmdMotion(Window win, double timeout);
int cmdStaysIn(Window win, double seconds);
int cmdWaitPast(Window win, char axis, double limit, double timeout);

}  // namespace probe
