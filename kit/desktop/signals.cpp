/*
 * The handler leaves the signal's number in a flag for pendingSignal() to read, and one list of
 * five signals serves to install it, reset it and shield the pool's threads.
 */
#include "desktop/signals.h"

#include <pthread.h>

#include "core/band_pool.h"

namespace kit::desktop {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGABRT};

// A type that a handler may write while ordinary code reads it; 0 can mean none because signal
// numbers start at 1.
volatile sig_atomic_t signalArrived = 0;

// SA_RESETHAND alone would reset only the signal that arrived.
void onSignal(int signo) {
    for (int s : kTerminationSignals) signal(s, SIG_DFL);
    signalArrived = signo;
}

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signo : kTerminationSignals) sigaddset(&set, signo);
    return set;
}

}  // namespace

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    // The others wait while the handler runs, then meet their default action.
    action.sa_mask = terminationSignals();
    action.sa_flags = SA_RESETHAND;
    for (int signo : kTerminationSignals) sigaction(signo, &action, nullptr);
}

void withTerminationSignalsBlocked(const std::function<void()>& startThreads) {
    const sigset_t blocked = terminationSignals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    startThreads();
    // Setting the saved mask, rather than unblocking the five, keeps blocked any that the caller
    // had already blocked.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

std::unique_ptr<BandPool> makeBandPool(int threads) {
    return std::make_unique<BandPool>(threads, withTerminationSignalsBlocked);
}

int pendingSignal() { return signalArrived; }
void clearPendingSignal() { signalArrived = 0; }

}  // namespace kit::desktop
