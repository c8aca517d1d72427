#include "desktop/clock.h"

#include <cerrno>
#include <ctime>

#include "desktop/signals.h"
#include "desktop/state.h"

namespace kit::desktop {

double DesktopPlatform::now() { return desktop::now(); }
void DesktopPlatform::sleepUntil(double deadline) {
#if KIT_WAYLAND
    // A frame the compositor has not asked for yet goes out as soon as it does.
    if (glfw.presenter == &glfw.wlPresenter) glfw.wlPresenter.showDueUntil(deadline);
#endif
    desktop::sleepUntil(deadline);
}

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void sleepUntil(double deadline) {
    // A relative sleep: an absolute one would follow the clock if it were stepped meanwhile.
    const double seconds = deadline - now();
    if (seconds <= 0) return;
    timespec left;
    left.tv_sec = static_cast<time_t>(seconds);
    left.tv_nsec = static_cast<long>((seconds - left.tv_sec) * 1e9);
    while (nanosleep(&left, &left) != 0 && errno == EINTR && !pendingSignal()) {
    }
}

}  // namespace kit::desktop
