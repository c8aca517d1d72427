// A frame in window units as a framebuffer `pixelsPerUnit` times denser sees it, for the CPU
// rasterizer, which draws one unit a pixel: what the GL renderer's projection and its
// u_pixelsPerUnit do on the same framebuffer. Centres, radii and line ends scale; a line stays
// one unit wide, so the list is rasterized with lineWidth = pixelsPerUnit; a glyph becomes the
// one-unit runs of its rows that the GL renderer draws, its cell snapped to whole window units
// first, so that at a whole ratio its texels cover whole blocks of pixels.
//
// At a ratio of 1 the list is copied as it is: the pixels are the desktop's to the bit.
#pragma once

#include "core/draw_list.h"

namespace kit::web {

void toDevicePixels(const DrawList& window, float pixelsPerUnit, DrawList& device);

}  // namespace kit::web
