#include "core/pacing.h"

#include <algorithm>

namespace kit {

double refreshPeriod(int reportedHz) {
    return 1.0 / (reportedHz >= 24 && reportedHz <= 500 ? reportedHz : 60);
}

FramePacer::FramePacer(double displayPeriod) { setDisplayPeriod(displayPeriod); }

void FramePacer::setDisplayPeriod(double displayPeriod) {
    period_ = displayPeriod;
    target_ = displayPeriod * (1 - kMargin);
}

double FramePacer::nextFrameStart(double presentReturned) {
    // The start is the time chosen, not the time the sleep really ended: oversleeping one
    // frame then shortens the next wait instead of slowing every frame after it.
    double next = started_ ? frameStart_ + target_ : presentReturned;
    // Only a clock that went back puts the cadence this far ahead of now.
    if (next > presentReturned + 1.5 * period_) next = presentReturned;
    frameStart_ = std::max(presentReturned, next);
    started_ = true;
    return frameStart_;
}

}  // namespace kit
