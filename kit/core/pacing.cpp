#include "core/pacing.h"

#include <algorithm>

namespace kit {

double refreshPeriod(int reportedHz) { return 1.0 / (reportedHz > 0 ? reportedHz : 60); }

FramePacer::FramePacer(double displayPeriod) : target_(displayPeriod * (1 - kMargin)) {}

double FramePacer::nextFrameStart(double presentReturned) {
    // The start is the time chosen, not the time the sleep really ended: oversleeping one
    // frame then shortens the next wait instead of slowing every frame after it.
    frameStart_ = started_ ? std::max(presentReturned, frameStart_ + target_) : presentReturned;
    started_ = true;
    return frameStart_;
}

}  // namespace kit
