// How the render and web tests hold one renderer's frame to another's. A pixel is an edge
// pixel when a disc's or a line's outline (the regular polygon with vertices from 0 degrees,
// the one-unit strip) passes within 0.75 of its centre, just over half a pixel's diagonal.
// Every other pixel is covered fully or not at all, so every renderer must draw it to the
// bit; edges are held to a tolerance. Glyph cells sit on whole pixels and are never edges.
// Pure C++: no GL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/draw_list.h"

namespace frame_compare {

// 255 for each edge pixel of `list` drawn width x height, 0 for the rest, top row first:
// as it stands, a PGM's pixels.
std::vector<uint8_t> edgeMask(const kit::DrawList& list, int width, int height);

// Differences are in levels of the worst of red, green and blue; alpha is not compared.
struct Comparison {
    long interior = 0, interiorDiffering = 0, edge = 0;
    int worstEdge = 0;
    double meanEdge = 0;
    std::string firstInteriorDifferences;  // the first few, "(x, y) r,g,b vs r,g,b"
};

// RGBA images `a` and `b`, `width` pixels a row, under an edge mask: the interior pixels that
// differ at all, and how far apart the edge pixels are.
Comparison compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                   const std::vector<uint8_t>& edge, int width);

}  // namespace frame_compare
