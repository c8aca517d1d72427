// The monotonic clock the platform paces frames by, in seconds, and the sleep to a deadline
// on it: a high-resolution waitable timer where Windows has one (since Windows 10 1803), a
// plain one under timeBeginPeriod(1) elsewhere.
#pragma once

namespace kit::windows {

double now();
// Sleeps until `deadline` on the same clock; returns early when a console event arrives.
void sleepUntil(double deadline);
// The timer and the system's timer resolution, taken while the window is open.
void startClock();
void stopClock();

}  // namespace kit::windows
