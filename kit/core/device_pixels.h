// A frame in window units drawn into a framebuffer denser than the window: a browser's
// canvas at a device pixel ratio above 1, a Windows window on a 150 % display. Every
// renderer takes the density the same way (pixelsPerUnit), and the CPU rasterizer, which
// draws one unit a pixel, gets the frame as the denser framebuffer sees it (toDevicePixels):
// what the GL renderer's projection and its u_pixelsPerUnit do on the same framebuffer.
// Centres, radii and line ends scale; a line stays one unit wide, so the list is rasterized
// with lineWidth = pixelsPerUnit; a glyph becomes the one-unit runs of its rows that the GL
// renderer draws, its cell snapped to whole window units first, so that at a whole ratio its
// texels cover whole blocks of pixels.
//
// At a ratio of 1 the list is drawn as it is: the pixels are those of one pixel a unit, to
// the bit.
#pragma once

#include <cstdint>

#include "core/draw_list.h"

namespace kit {

class BandPool;

// One density for both axes: the mean of the two ratios, exactly 1 where framebuffer and
// window agree. 1 where either has no size.
float pixelsPerUnit(int framebufferWidth, int framebufferHeight, int windowWidth, int windowHeight);

void toDevicePixels(const DrawList& window, float pixelsPerUnit, DrawList& device);

// A platform that counts its window in pixels of the screen (Windows, per-monitor DPI aware)
// and shows the sketch a window of units: a length in pixels as units, the nearest whole
// number and at least 1 when there are pixels at all; a length in units as pixels; and the
// unit under a pixel's centre, where a press at that pixel lands. At 1 each is the identity.
int unitsFromPixels(int pixels, float pixelsPerUnit);
int pixelsFromUnits(int units, float pixelsPerUnit);
int unitAtPixel(int pixel, float pixelsPerUnit);

// core's rasterize (core/raster.h) of a frame in window units into a framebuffer of its own
// size in pixels; `scratch` holds the scaled list between calls, so that a steady frame
// allocates nothing.
void rasterizeAtDensity(const DrawList& list, int windowWidth, int windowHeight, uint32_t* pixels,
                        int framebufferWidth, int framebufferHeight, int stride, BandPool& pool,
                        DrawList& scratch);

}  // namespace kit
