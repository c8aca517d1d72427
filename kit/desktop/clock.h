// The monotonic clock the desktop paces frames by, in seconds.
#pragma once

namespace kit::desktop {

double now();
// Sleeps until `deadline` on the same clock; returns early when a termination signal arrives.
void sleepUntil(double deadline);

}  // namespace kit::desktop
