// pacing.h: when the frame loop may start its next frame, so that frames come at the display's
// refresh rate whatever the present does: return at once (vsync ignored), take time copying the
// image out (a software GL under an X server, a CPU image put to a window), or block for vsync.
//
// The rule is a limiter on frame starts, with a target a little shorter than the display's
// period: after a present, the next frame starts no sooner than this one's start plus that
// target. A present that returns early is held back to about the refresh rate (a few per cent
// above it). A present that blocks for vsync returns a whole real period after the frame
// started, which is past the target even where the display runs a little faster or slower
// than it reports, so such a loop never waits and never misses a vsync. A frame longer than
// the period starts the next at once, and the cadence starts again from there: no run of
// catch-up frames after a stall. A clock that jumps (stepped back by a checkpoint restore, or
// forward past a suspend) puts the cadence far from now; it starts again from the present's
// return, so no wait is ever longer than a period and a half.
//
// Pure: no clock, no sleeping. Times are seconds on any monotonic clock, passed in; the caller
// sleeps until the time returned.
#pragma once

namespace kit {

// The display's period from the rate the platform reports, in whole Hz. A rate outside 24 to
// 500 Hz is no display's (Xvfb reads 0, a broken mode 1 or 1000) and is taken as unreported:
// 60 Hz is what a real display most likely gives.
double refreshPeriod(int reportedHz);

class FramePacer {
public:
    // How far below the display's period the target sits: room for a display that runs up to
    // this much faster than it reports, and for the jitter of a blocked present's return.
    static constexpr double kMargin = 0.025;

    FramePacer() : FramePacer(1.0 / 60) {}
    explicit FramePacer(double displayPeriod);

    // A frame's present has returned at `presentReturned`; returns when the next frame starts,
    // never before `presentReturned` and never more than 1.5 display periods after it. Starts
    // the cadence on the first call.
    double nextFrameStart(double presentReturned);

    // The display's rate changed (another mode, another monitor); the cadence goes on.
    void setDisplayPeriod(double displayPeriod);

    double targetPeriod() const { return target_; }

private:
    double period_;
    double target_;
    double frameStart_ = 0;
    bool started_ = false;
};

}  // namespace kit
