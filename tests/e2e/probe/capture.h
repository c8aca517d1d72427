// The probe's connection to the X server and its screenshots of a window: read straight from
// the server, as xwd does, so that one comes within a few frames of the input it judges, and
// kept as 8-bit RGB whatever the visual's depth, with the masks they were read through.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace probe {

extern Display* dpy;
// Set by the error handler when a request named a window or drawable that is gone; a caller
// clears it before the requests it judges.
extern bool windowGone;

// Opens the display named by DISPLAY and installs the error handler; false, with the reason
// on stderr, where there is none.
bool openDisplay();
void closeDisplay();

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  // w * h * 3
    unsigned long masks[3] = {};     // the visual's red, green and blue masks
    long long takenNs = 0;           // wall clock when the grab returned
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

// How far a channel's mask lies from bit 0.
int maskShift(unsigned long mask);

// The frame the window shows (black where a colour-mapped window has no true-colour child yet);
// false when the window is gone or not viewable.
bool grab(Window win, Image& img);

}  // namespace probe
