// Frame pacing against simulated presenters: a loop of frames (work, present, wait for the
// time the pacer gives) run for minutes of simulated time, judged as someone watching the
// window would: presents per second and the largest gap between two of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/pacing.h"

namespace {

using kit::FramePacer;

// Small, fixed-seed noise, so that every run sees the same times.
struct Noise {
    uint32_t state;
    double upTo(double most) {
        state = state * 1664525u + 1013904223u;
        return most * (state >> 8) / double(1u << 24);
    }
};

// When a present called at `calledAt` returns, and when its frame reaches the screen.
struct Presented {
    double returned, shown;
};
using Presenter = std::function<Presented(double calledAt, Noise&)>;

// Returns at once: vsync ignored, or a compositor that takes the frame and goes on.
Presenter instant() {
    return [](double t, Noise&) { return Presented{t, t}; };
}

// Copies the frame out, as a software GL does into the X server, and waits for nothing else.
Presenter copying(double seconds) {
    return [seconds](double t, Noise& noise) {
        const double done = t + seconds * (0.9 + noise.upTo(0.2));
        return Presented{done, done};
    };
}

// The display's blanks: the n-th is at phase + n / hz. Counted in whole blanks, so that a
// frame can never land on a blank already used.
struct Display {
    double hz, phase;
    long blankAfter(double t) const { return static_cast<long>(std::floor((t - phase) * hz)) + 1; }
    double time(long blank) const { return phase + blank / hz; }
};

// Blocks until the next blank; the thread wakes a little after it.
Presenter blockingForVsync(double hz, double phase) {
    const Display display{hz, phase};
    return [display](double t, Noise& noise) {
        const double blank = display.time(display.blankAfter(t));
        return Presented{blank + noise.upTo(0.0002), blank};
    };
}

// A swap chain of two: the present returns once the frame before it is on screen, and the
// frame itself shows at the first free blank, so the loop blocks a frame later than it
// presents.
Presenter queuedForVsync(double hz, double phase) {
    const Display display{hz, phase};
    auto previous = std::make_shared<long>(std::numeric_limits<long>::min() / 2);
    return [display, previous](double t, Noise& noise) {
        const double returned = std::max(t, display.time(*previous)) + noise.upTo(0.0002);
        *previous = std::max(display.blankAfter(t), *previous + 1);
        return Presented{returned, display.time(*previous)};
    };
}

// The CPU time a frame takes before its present, by frame number.
using Work = std::function<double(int frame, Noise&)>;

Work steady(double seconds) {
    return [seconds](int, Noise& noise) { return seconds * (0.8 + noise.upTo(0.4)); };
}

Work withStall(double seconds, int stalledFrame, double stall) {
    return [=](int frame, Noise& noise) {
        return frame == stalledFrame ? stall : seconds * (0.8 + noise.upTo(0.4));
    };
}

struct Frames {
    std::vector<double> shown;  // when each frame reached the screen
    double longestWait = 0;     // the longest the pacer held one frame back, start-up aside
};

// The frame loop: work, present, sleep until the pacer's time. A sleep ends a little late,
// as a real one does.
Frames simulate(int reportedHz, const Presenter& present, const Work& work, double start, int frames) {
    Noise noise{12345};
    FramePacer pacer(kit::refreshPeriod(reportedHz));
    Frames run;
    double now = start;
    for (int i = 0; i < frames; ++i) {
        now += work(i, noise);
        const Presented p = present(now, noise);
        run.shown.push_back(p.shown);
        now = p.returned;
        const double wake = pacer.nextFrameStart(now);
        EXPECT_GE(wake, now) << "frame " << i << ": the pacer gave a time already past";
        if (wake > now) {
            // A swap chain takes its first frames at once, until it is full.
            if (now > start + 2) run.longestWait = std::max(run.longestWait, wake - now);
            now = wake + noise.upTo(0.0003);
        }
    }
    return run;
}

// Frames shown in each whole second from the first one, the last partial second dropped.
std::vector<int> framesPerSecond(const std::vector<double>& shown) {
    std::vector<int> counts;
    for (double t : shown) {
        const size_t second = static_cast<size_t>(t - shown.front());
        if (second >= counts.size()) counts.resize(second + 1, 0);
        ++counts[second];
    }
    counts.pop_back();
    return counts;
}

struct Gaps {
    double largest = 0;
    int shortRuns = 0;  // two gaps in a row shorter than `shortGap`: frames in a burst
};

Gaps gapsBetween(const std::vector<double>& shown, double shortGap) {
    Gaps g;
    bool previousShort = false;
    for (size_t i = 1; i < shown.size(); ++i) {
        const double gap = shown[i] - shown[i - 1];
        g.largest = std::max(g.largest, gap);
        const bool isShort = gap < shortGap;
        if (isShort && previousShort) ++g.shortRuns;
        previousShort = isShort;
    }
    return g;
}

// Who holds the loop to the display's rate: the pacer, or a present that waits for vsync, in
// which case the pacer must not wait as well.
enum Paced { kByPacer, kByPresent };

struct Case {
    std::string name;
    int reportedHz;
    Presenter present;
    Work work;
    double start;  // where the loop's clock begins, against the display's blanks
    double fewestPerSecond, mostPerSecond;
    double largestGap;  // seconds
    Paced paced;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const double kP = 1.0 / 60;

std::vector<Case> cases() {
    return {
        {"instant", 60, instant(), steady(0.002), 0, 57, 63, 1.5 * kP, kByPacer},
        {"copy 6 ms", 60, copying(0.006), steady(0.002), 0, 57, 63, 1.5 * kP, kByPacer},
        {"copy 6 ms, heavy frames", 60, copying(0.006), steady(0.008), 0, 57, 63, 1.5 * kP, kByPacer},
        {"work near the period", 60, copying(0.0005), steady(0.0155), 0, 57, 63, 1.5 * kP, kByPacer},
        {"vsync 59.94 Hz", 60, blockingForVsync(59.94, 0.0071), steady(0.004), 0.3, 59, 60, 1.5 / 59.94,
         kByPresent},
        {"vsync 60.05 Hz", 60, blockingForVsync(60.05, 0.0123), steady(0.004), 7.77, 60, 61, 1.5 / 60.05,
         kByPresent},
        {"vsync 60.05 Hz, work near the period", 60, blockingForVsync(60.05, 0.003), steady(0.0135), 0.01, 60,
         61, 1.5 / 60.05, kByPresent},
        {"vsync 59.94 Hz, swap chain of two", 60, queuedForVsync(59.94, 0.0042), steady(0.005), 1.0, 59, 60,
         1.5 / 59.94, kByPresent},
        {"vsync 60.05 Hz, swap chain of two", 60, queuedForVsync(60.05, 0.0161), steady(0.005), 2.5, 60, 61,
         1.5 / 60.05, kByPresent},
        // 25 ms of copying: 37 frames a second is all there can be, and no wait may take more.
        {"swap longer than the period", 60, copying(0.025), steady(0.002), 0, 35, 38, 0.0305, kByPresent},
        // One frame of 200 ms: the second it falls in loses its frames, and the next shows no
        // burst of catch-up frames.
        {"one long frame", 60, copying(0.006), withStall(0.002, 3000, 0.2), 0, 48, 63, 0.225, kByPacer},
        {"144 Hz, instant", 144, instant(), steady(0.002), 0, 137, 151, 1.5 / 144, kByPacer},
        {"144 Hz, copy 3 ms", 144, copying(0.003), steady(0.001), 0, 137, 151, 1.5 / 144, kByPacer},
        {"144 Hz, vsync 143.9 Hz", 144, blockingForVsync(143.9, 0.001), steady(0.002), 0, 143, 144,
         1.5 / 143.9, kByPresent},
        {"refresh reads 0, instant", 0, instant(), steady(0.002), 0, 57, 63, 1.5 * kP, kByPacer},
        {"refresh reads 0, copy 6 ms", 0, copying(0.006), steady(0.002), 0, 57, 63, 1.5 * kP, kByPacer},
    };
}

class Pacing : public testing::TestWithParam<Case> {};

TEST_P(Pacing, FramesComeAtTheDisplayRateWithNoGapOrBurst) {
    const Case& c = GetParam();
    const Frames run = simulate(c.reportedHz, c.present, c.work, c.start, 20000);
    const std::vector<int> counts = framesPerSecond(run.shown);
    ASSERT_GE(counts.size(), 100u);
    const auto [fewest, most] = std::minmax_element(counts.begin(), counts.end());
    EXPECT_GE(*fewest, c.fewestPerSecond) << "in second " << fewest - counts.begin();
    EXPECT_LE(*most, c.mostPerSecond) << "in second " << most - counts.begin();

    const double period = kit::refreshPeriod(c.reportedHz);
    const Gaps gaps = gapsBetween(run.shown, 0.75 * period);
    EXPECT_LT(gaps.largest, c.largestGap);
    EXPECT_EQ(gaps.shortRuns, 0) << "frames shown in a burst";
    // Where the present waits for the display, the pacer may only absorb the jitter of its
    // return; a longer hold would push the next present past its blank.
    if (c.paced == kByPresent) {
        EXPECT_LT(run.longestWait, 0.05 * period) << "the loop waited after a blocked present";
    }
}

INSTANTIATE_TEST_SUITE_P(Presenters, Pacing, testing::ValuesIn(cases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// Rates no display has are what a broken mode or a virtual screen reports: 60 Hz stands in.
TEST(RefreshPeriod, RatesOutsideTwentyFourToFiveHundredReadAsSixtyHertz) {
    const struct {
        int reported, hz;
    } cases[] = {{60, 60}, {144, 144}, {24, 24},  {500, 500}, {0, 60}, {-1, 60},
                 {1, 60},  {23, 60},   {501, 60}, {1000, 60}, {75, 75}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(kit::refreshPeriod(c.reported), 1.0 / c.hz) << c.reported << " Hz";
}

// Past a stall the frames keep the target's spacing from the first frame after it: the time
// lost is not made up.
TEST(FramePacer, AfterALateFrameTheCadenceStartsAgain) {
    FramePacer pacer(0.020);
    const double target = pacer.targetPeriod();
    EXPECT_DOUBLE_EQ(pacer.nextFrameStart(1.0), 1.0);
    EXPECT_DOUBLE_EQ(pacer.nextFrameStart(1.005), 1.0 + target);
    EXPECT_DOUBLE_EQ(pacer.nextFrameStart(1.3), 1.3);  // late: at once
    EXPECT_DOUBLE_EQ(pacer.nextFrameStart(1.301), 1.3 + target);
    EXPECT_DOUBLE_EQ(pacer.nextFrameStart(1.3 + target + 0.001), 1.3 + 2 * target);
}

// A clock stepped back (a restored checkpoint) or forward: the next frame is never more than a
// period and a half away, and the cadence goes on from there at the display's rate.
TEST(FramePacer, AClockThatJumpsStartsTheCadenceAgain) {
    const double period = 1.0 / 60, work = 0.002;
    for (double jump : {-3600.0, -1.0, -0.05, -0.01, 3600.0}) {
        FramePacer pacer(period);
        double now = 100;
        for (int i = 0; i < 10; ++i) now = pacer.nextFrameStart(now + work);
        now += jump + work;
        const double wake = pacer.nextFrameStart(now);
        EXPECT_GE(wake, now) << "jump " << jump;
        EXPECT_LE(wake - now, 1.5 * period) << "jump " << jump << ": a wait of " << wake - now << " s";
        double t = wake;
        for (int i = 0; i < 60; ++i) t = pacer.nextFrameStart(t + work);
        EXPECT_NEAR(t - wake, 60 * pacer.targetPeriod(), 1e-9) << "jump " << jump;
    }
}

// The display's mode changes under a running loop: from the next frame on, the new rate.
TEST(FramePacer, ANewDisplayRateTakesOverAtTheNextFrame) {
    FramePacer pacer(1.0 / 30);
    double t = pacer.nextFrameStart(1.0);
    t = pacer.nextFrameStart(t + 0.001);
    EXPECT_NEAR(t, 1.0 + pacer.targetPeriod(), 1e-12);
    pacer.setDisplayPeriod(1.0 / 144);
    const double target = pacer.targetPeriod();
    EXPECT_NEAR(target, (1.0 / 144) * (1 - FramePacer::kMargin), 1e-15);
    const double next = pacer.nextFrameStart(t + 0.001);
    EXPECT_NEAR(next, t + target, 1e-12);
    EXPECT_NEAR(pacer.nextFrameStart(next + 0.001), next + target, 1e-12);
}

}  // namespace
