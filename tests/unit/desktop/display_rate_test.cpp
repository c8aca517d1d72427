// The monitor whose refresh rate paces a window: the one it covers most.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/display_rate.h"

namespace {

using kit::desktop::Area;
using kit::desktop::mostCovered;

TEST(MostCovered, TheMonitorUnderMostOfTheWindow) {
    // Two monitors side by side, a third below the first.
    const std::vector<Area> monitors = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}, {0, 1080, 1920, 1080}};
    const struct {
        const char* what;
        Area window;
        int monitor;
    } cases[] = {
        {"inside the first", {100, 100, 1024, 768}, 0},
        {"inside the second", {2000, 200, 1024, 768}, 1},
        {"mostly on the second", {1500, 100, 1024, 768}, 1},
        {"mostly on the first", {1000, 100, 1024, 768}, 0},
        {"half and half: the first", {1408, 100, 1024, 768}, 0},
        {"over the first and the third, more below", {100, 700, 1024, 768}, 2},
        {"partly off every screen", {-500, -300, 1024, 768}, 0},
        {"off every screen", {5000, 5000, 1024, 768}, -1},
        {"of no size", {100, 100, 0, 0}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(mostCovered(c.window, monitors), c.monitor) << c.what;
    EXPECT_EQ(mostCovered({0, 0, 100, 100}, {}), -1) << "no monitors";
}

}  // namespace
