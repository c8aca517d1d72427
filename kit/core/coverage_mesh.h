// Turns a frame's shapes into small polygons for a fragment program that computes each shape's
// exact coverage of every pixel, so edges are antialiased on any OpenGL and the vertex count
// stays small whatever the circle resolution: eight for a disc (an octagon), four for a line.
//
// Every polygon carries the shape in its own local frame:
//   disc   local = position relative to the centre;
//          shape = (kDisc, radius, sides, radius * cos(pi / sides))
//   line   local = (distance along, distance across); shape = (kLine, length, 0, 0)
// A glyph becomes one line for each horizontal run of its set texels, so the program needs
// no texture: on a software rasterizer a texture fetch costs every pixel of the frame.
// Discs and lines reach one unit beyond their edge so that partly covered pixels are drawn;
// a disc's outline is an octagon, which wastes fewer pixels than its bounding square.
#pragma once

#include <cstdint>
#include <vector>

#include "core/draw_list.h"

namespace kit {

struct CoverageVertex {
    float x, y;
    Rgba8 color;
    float localX, localY;
    float kind, size, sides, apothem;
};

enum CoverageKind { kCoverageDisc = 0, kCoverageLine = 1 };

struct CoverageMesh {
    std::vector<CoverageVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, in draw-list order
};

void buildCoverageMesh(const DrawList& list, CoverageMesh& out);

}  // namespace kit
