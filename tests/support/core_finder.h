// The circles' cores in a screenshot, one finder for the probes of every desktop: each
// circle's inner disc of radius 35, white at alpha 200 over its own violet disc, found by that
// colour and told from strokes and fragments by its size and roundness. Circles move and
// overlap, so a screenshot is clear only when every core-coloured region is a whole disc. A
// probe marks the pixels of the core's colour as its display shows it; this finds the discs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace core_finder {

constexpr double kCoreRadius = 35;
// White at alpha 200 over violet at alpha 100 over black, 8 bits a channel, and how far a
// shown pixel may be from it on each channel.
constexpr int kCoreDrawn[3] = {211, 200, 222};
constexpr int kTolerance = 6;

inline bool nearColour(const int (&got)[3], const int (&want)[3]) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > kTolerance) return false;
    return true;
}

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

// The cores among the marked pixels: `mask` holds w * h bytes, row by row, 1 where the pixel
// has the core's colour.
Cores findCores(std::vector<unsigned char> mask, int w, int h);
// "clear N" or "ambiguous N", then a line for each core.
void printCores(FILE* f, const Cores& c);
// The one whole core in view, if there is exactly one.
const Blob* soleCore(const Cores& cores);

}  // namespace core_finder
