// The circles' cores in a screenshot: each circle's inner disc of radius 35, white at alpha
// 200 over its own violet disc, found by that colour and told from strokes and fragments by
// its size and roundness. Circles move and overlap, so a screenshot is clear only when every
// core-coloured region is a whole disc.
#pragma once

#include <cstdio>
#include <vector>

#include "capture.h"

namespace probe {

constexpr double kCoreRadius = 35;

struct Blob {
    int x0, y0, x1, y1;  // inclusive bounds
    long area;
    double cx, cy;
    bool whole;  // a complete, unclipped core disc
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

struct Cores {
    std::vector<Blob> blobs;
    bool clear() const {
        for (const Blob& b : blobs)
            if (!b.whole) return false;
        return true;
    }
};

Cores findCores(const Image& img);
// "clear N" or "ambiguous N", then a line for each core.
void printCores(FILE* f, const Cores& c);
// The one whole core in view, if there is exactly one.
const Blob* soleCore(const Cores& cores);

}  // namespace probe
