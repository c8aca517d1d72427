// Termination signals on the desktop: INT, TERM, QUIT, HUP and ABRT. The first of them only
// raises a flag that the frame loop reads each frame, and gives all five back their default
// action, so any second one, of any kind, ends the process (a second Ctrl-C, or a TERM during
// a slow frame). Threads other than the loop's block all five (terminationSignals), so they
// always reach the thread that reads the flag.
#pragma once

#include <csignal>

namespace kit::desktop {

void installSignalHandlers();
// The signal that arrived, 0 for none.
int pendingSignal();
void clearPendingSignal();
// The five, for blocking them in other threads.
sigset_t terminationSignals();

}  // namespace kit::desktop
