#include "desktop/signals.h"

namespace kit::desktop {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGABRT};

volatile sig_atomic_t signalArrived = 0;

// SA_RESETHAND alone would reset only the signal that arrived.
void onSignal(int signo) {
    for (int s : kTerminationSignals) signal(s, SIG_DFL);
    signalArrived = signo;
}

}  // namespace

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signo : kTerminationSignals) sigaddset(&set, signo);
    return set;
}

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    // The others wait while the handler runs, then meet their default action.
    action.sa_mask = terminationSignals();
    action.sa_flags = SA_RESETHAND;
    for (int signo : kTerminationSignals) sigaction(signo, &action, nullptr);
}

int pendingSignal() { return signalArrived; }
void clearPendingSignal() { signalArrived = 0; }

}  // namespace kit::desktop
