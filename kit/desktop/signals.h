// Termination signals on the desktop: INT, TERM, QUIT, HUP and ABRT. The first of them only
// raises a flag that the frame loop reads each frame, and gives all five back their default
// action, so any second one, of any kind, ends the process (a second Ctrl-C, or a TERM during
// a slow frame). The band pool's threads block all five (makeBandPool), so they always reach
// the thread that reads the flag.
#pragma once

#include <csignal>
#include <memory>

namespace kit {
class BandPool;
}

namespace kit::desktop {

void installSignalHandlers();
// The signal that arrived, 0 for none.
int pendingSignal();
void clearPendingSignal();
// A band pool of `threads` started with the five blocked: made on the caller's thread with
// its mask narrowed for the moment, so no worker ever has a moment in which it takes one.
std::unique_ptr<BandPool> makeBandPool(int threads);

}  // namespace kit::desktop
