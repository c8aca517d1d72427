// Which monitor's refresh rate paces the window: the one it covers most. Pure, so that the
// unit tier tries every arrangement.
#pragma once

#include <vector>

namespace kit::desktop {

// A rectangle on the screen, in the desktop's coordinates.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

// The index of the monitor `window` covers most (the first of equals); -1 where it covers
// none.
int mostCovered(const Area& window, const std::vector<Area>& monitors);

}  // namespace kit::desktop
