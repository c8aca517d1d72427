/*
 * Intersects the window's rectangle with each monitor's in turn and keeps the index of the largest
 * shared area.
 */
#include "desktop/display_rate.h"

#include <algorithm>

namespace kit::desktop {

namespace {

long long overlap(const Area& a, const Area& b) {
    const long long w = std::min<long long>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min<long long>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both sides are tested before multiplying: apart on both axes, -10 by -10 would pass for an
    // area of 100.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

int mostCovered(const Area& window, const std::vector<Area>& monitors) {
    int best = -1;
    long long bestArea = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long a = overlap(window, monitors[i]);
        // Strictly greater than a start of 0, so a monitor that only touches the window leaves -1.
        if (a > bestArea) {
            best = static_cast<int>(i);
            bestArea = a;
        }
    }
    return best;
}

}  // namespace kit::desktop
