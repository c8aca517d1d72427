/*
 * Adds the listed signals to the calling thread's mask for the length of one callback.
 */
#include "desktop/signal_mask.h"

#include <pthread.h>

#include <csignal>

namespace kit::desktop {

void withSignalsBlocked(const int* signals, int count, const std::function<void()>& run) {
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int i = 0; i < count; ++i) sigaddset(&blocked, signals[i]);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    // Restoring in a destructor gives the mask back even when run() throws.
    struct Restore {
        const sigset_t& mask;
        ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } restore{previous};
    run();
}

}  // namespace kit::desktop
