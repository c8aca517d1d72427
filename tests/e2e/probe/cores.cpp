#include "cores.h"

#include <utility>

namespace probe {
namespace {

using Colour = int[3];

// The core's colour as a true-colour visual of these masks shows it: a shallow one keeps only
// each channel's high bits.
void coreShownIn(const unsigned long (&masks)[3], Colour& core) {
    for (int c = 0; c < 3; ++c) {
        const unsigned long top = masks[c] >> maskShift(masks[c]);
        int bits = 0;
        for (unsigned long m = top; m & 1; m >>= 1) ++bits;
        const int drawn = core_finder::kCoreDrawn[c];
        core[c] = bits >= 8 ? drawn : int((unsigned(drawn) >> (8 - bits)) * 255 / top);
    }
}

}  // namespace

Cores findCores(const Image& img) {
    Colour core;
    coreShownIn(img.masks, core);
    std::vector<unsigned char> mask(size_t(img.w) * img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const unsigned char* p = img.at(x, y);
            const Colour shown = {p[0], p[1], p[2]};
            mask[size_t(y) * img.w + x] = core_finder::nearColour(shown, core);
        }
    return core_finder::findCores(std::move(mask), img.w, img.h);
}

}  // namespace probe
