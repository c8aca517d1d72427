// The screen's density as Windows gives it to a per-monitor DPI aware program (the exe's
// manifest says it is one): 96 dots an inch at 100 %, 144 at 150 %. The window is counted in
// the screen's pixels; the sketch sees units of 96 dpi (core/device_pixels.h does the
// conversions). Windows before 10 (1607) lacks the per-window calls: there the system's DPI
// stands for every window, as it does for a program that is only system aware.
#pragma once

namespace kit::windows {

constexpr unsigned kUnitDpi = 96;

// Pixels a unit at `dpi`.
float pixelsPerUnitAt(unsigned dpi);
// The DPI of the monitor an HWND is on; the system's where Windows cannot say.
unsigned windowDpi(void* window);
unsigned systemDpi();
// The window's outer size for a client area of width x height pixels at `dpi`, with a frame
// of `style` (WS_...): the frame's own metrics at that DPI where Windows has them.
void outerSizeFor(int width, int height, unsigned long style, unsigned dpi, int& outerWidth,
                  int& outerHeight);

}  // namespace kit::windows
