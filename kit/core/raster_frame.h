// A frame as the rasterizer's stages hand it on: shapes prepared once (raster.cpp), binned
// into bands, and drawn band by band by one of the instruction-set paths (raster_band.h).
// Plain data only: the band files are compiled with different instruction sets, and nothing
// they share may carry code of its own.
#pragma once

#include <stdint.h>

#include "core/draw_list.h"
#include "core/raster.h"

namespace kit {
namespace raster {

struct Item {
    ShapeKind kind;
    int top, bottom;  // rows touched, [top, bottom), within the image
    uint32_t source, solid, alpha;
    float alpha01;
    float x, y;  // Disc: centre. Line: start. Glyph: left and top of the snapped cell.
    // Squared radii within which every pixel is fully covered (inner2, or -1) and from which
    // none is (outer2); `sides` edges whose unit normals start at normals[normals], edge -1
    // before them and edge `sides` (0 again) after. `round`: the radius of the circle the
    // fringe follows where the polygon keeps close to it, or 0 where its edges show.
    struct Disc {
        float apothem, inner2, outer2, round;
        int sides, normals;
    };
    // Unit direction and length; reach, the half width plus half a pixel, and cover, the most
    // it covers a pixel (both 1 for the one-unit strip); beyond, length + 1/2, and most, the
    // most of a pixel's width that lies within the length (1, or a shorter line's length).
    struct Line {
        float ux, uy, length, reach, cover, beyond, most;
    };
    union {  // the one of `kind`
        Disc disc;
        Line line;
        int glyph;  // its index in the font
    };
    // A disc whose next item is a core at the same centre, wholly within this disc's fully
    // covered part, is drawn with it row by row; the core then draws nothing of its own.
    bool coreFollows, drawnWithDisc;
};

// Everything one band needs: the image, the prepared shapes, and for band b the indices of
// the items that touch it, in list order, bandItems[bandStart[b] .. bandStart[b + 1]).
struct Bands {
    uint32_t* pixels;
    int width, height, stride;
    uint32_t background;
    const Item* items;
    const float* normals;  // (nx, ny) pairs
    const uint32_t *bandStart, *bandItems;
};

// The wider paths address a band's pixels as 32-bit offsets worked out in floats, exact
// while a band's rows span less than 2^24 pixels: images whose rows are further apart than
// this are drawn by the plain path.
constexpr int kWidestLanesStride = 1 << 19;

// One path's band drawer: clears band `band` to the background and draws its shapes.
using DrawBand = void (*)(const Bands&, int band);

// Each null where the build has no such path.
extern const DrawBand kDrawBandPlain, kDrawBandSse2, kDrawBandAvx2, kDrawBandAvx512;

}  // namespace raster
}  // namespace kit
