// What every probe command that waits does: screenshot after screenshot until one settles the
// question or the time is up. The first is taken at once and judged whatever the time, so a
// condition that already holds is never missed.
#pragma once

#include <unistd.h>

#include <chrono>

enum class Waited { settled, timedOut, noShot };

// shoot() takes the next screenshot, false where none can be had (the window or the
// compositor gone); settles() judges the one taken, true once it settles the question. Both
// keep what they found in the caller's variables.
template <typename Shoot, typename Settles>
Waited waitForShot(double timeout, Shoot shoot, Settles settles, useconds_t pauseUs = 5000) {
    const auto t0 = std::chrono::steady_clock::now();
    while (true) {
        if (!shoot()) return Waited::noShot;
        if (settles()) return Waited::settled;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > timeout)
            return Waited::timedOut;
        usleep(pauseUs);
    }
}
