// Turns a frame's shapes into small quads for a fragment program that computes each shape's
// exact coverage of every pixel, so edges are antialiased on any OpenGL and the triangle
// count stays four vertices a shape whatever the circle resolution.
//
// Every quad carries the shape in its own local frame:
//   disc   local = position relative to the centre; shape = (kDisc, radius, sides, 0)
//   line   local = (distance along, distance across); shape = (kLine, length, 0, 0)
//   glyph  local = atlas texture coordinates;          shape = (kGlyph, 0, 0, 0)
// Discs and lines reach one unit beyond their edge so that partly covered pixels are drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "core/draw_list.h"

namespace kit {

struct CoverageVertex {
    float x, y;
    Rgba8 color;
    float localX, localY;
    float kind, size, sides, unused;
};

enum CoverageKind { kCoverageDisc = 0, kCoverageLine = 1, kCoverageGlyph = 2 };

struct CoverageMesh {
    std::vector<CoverageVertex> vertices;
    std::vector<uint32_t> indices;  // two triangles a quad, in draw-list order
};

void buildCoverageMesh(const DrawList& list, CoverageMesh& out);

}  // namespace kit
