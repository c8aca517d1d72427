#include "desktop/clock.h"

#include <cerrno>
#include <ctime>

#include "desktop/signals.h"

namespace kit::desktop {

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void sleepUntil(double deadline) {
    timespec until;
    until.tv_sec = static_cast<time_t>(deadline);
    until.tv_nsec = static_cast<long>((deadline - until.tv_sec) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR && !pendingSignal()) {
    }
}

}  // namespace kit::desktop
