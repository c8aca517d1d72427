// Termination signals on the desktop: INT, TERM, QUIT, HUP and ABRT. The first of them only
// raises a flag that the frame loop reads each frame, and gives all five back their default
// action, so any second one, of any kind, ends the process (a second Ctrl-C, or a TERM during
// a slow frame). The band pool's threads block all five (makeBandPool), so they always reach
// the thread that reads the flag.
#pragma once

#include <csignal>
#include <functional>
#include <memory>

namespace kit {
class BandPool;
}

namespace kit::desktop {

void installSignalHandlers();
// The signal that arrived, 0 for none.
int pendingSignal();
void clearPendingSignal();
// Runs startThreads with the five blocked on the caller's thread for the moment: threads
// started there inherit the mask, so no worker ever has a moment in which it takes one.
void withTerminationSignalsBlocked(const std::function<void()>& startThreads);
// A band pool of `threads` started so.
std::unique_ptr<BandPool> makeBandPool(int threads);

}  // namespace kit::desktop
