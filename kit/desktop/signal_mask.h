// Runs code with signals blocked on the calling thread and gives the thread its mask back
// after: threads started inside inherit the blocked set, with no moment in which one of
// them could take a signal.
#pragma once

#include <functional>

namespace kit::desktop {

void withSignalsBlocked(const int* signals, int count, const std::function<void()>& run);

template <int N>
void withSignalsBlocked(const int (&signals)[N], const std::function<void()>& run) {
    withSignalsBlocked(signals, N, run);
}

}  // namespace kit::desktop
