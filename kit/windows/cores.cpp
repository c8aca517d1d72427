/*
 * Counts the cores set in the process's affinity mask.
 */
#include "windows/cores.h"

#include <windows.h>

namespace kit::windows {

int coresInMask(unsigned long long mask) {
    int n = 0;
    // Each step clears the lowest set bit: 1011, 1010, 1000, 0 counts 3.
    for (; mask; mask &= mask - 1) ++n;
    return n > 0 ? n : 1;
}

int coresAvailable() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
    return coresInMask(process);
}

}  // namespace kit::windows
