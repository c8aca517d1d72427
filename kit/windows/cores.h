// The cores this process may run on, as its affinity mask says (so `start /affinity` counts),
// at least 1: how many threads the CPU rasterizer's band pool gets.
#pragma once

namespace kit::windows {

int coresAvailable();
// The cores an affinity mask allows, at least 1.
int coresInMask(unsigned long long mask);

}  // namespace kit::windows
