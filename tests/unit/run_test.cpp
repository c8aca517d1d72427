// The window's opening, the frame and its pacing as core runs them, over a platform of the
// test's own that records what it is asked to do: the order every platform's frames keep.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/events.h"
#include "core/pacing.h"
#include "core/run.h"
#include "kit.h"

namespace {

using kit::DrawPath;
using kit::GlOffer;
using kit::Platform;
using kit::Size;

// One log is shared by reference between platform, sketch and frame hook, which is what lets a
// test compare the order of calls across all three.
struct Recorded {
    std::vector<std::string> calls;
    void operator()(const std::string& call) { calls.push_back(call); }
};

// The public fields are the controls: a test sets them before or between calls into core, and the
// overrides answer from them. What core did is then read from the log, the sleeps and the spoken
// lines.
class FakePlatform : public Platform {
public:
    explicit FakePlatform(Recorded& log) : log_(log) {}

    GlOffer offer;
    // Yes keeps the GL window, GlCannotDraw makes core go on to try a CPU window, and NoWindow
    // ends the opening with no second try.
    Opened glOpens = Opened::Yes;
    bool cpuOpens = true;
    bool imageToBeHad = true;
    bool shown = true;
    bool stop = false;
    // Window units and framebuffer pixels are set apart so that a scaled display can be imitated:
    // 200x100 units over 400x200 pixels is two pixels a unit.
    Size window{200, 100}, framebuffer{200, 100};
    int hz = 60;
    double clock = 100;  // seconds; each frame's work takes none, each sleep is exact
    std::vector<double> sleeps;
    std::vector<std::string> said;
    std::vector<uint32_t> image;

    // Logged even though the answer is canned, because whether a probe happens at all is part of
    // what is tested: a request for the CPU must leave no "probe" in the log.
    GlOffer probeGl(DrawPath) override {
        log_("probe");
        return offer;
    }
    bool forks = false;
    bool probeForks() override { return forks; }
    // The CPU path's threads, two, each start of them counted.
    int threadStarts = 0;
    // With two cores, making the pool goes through the wrapper below exactly once, which the
    // counts in the band thread test rely on.
    int cores() override { return 2; }
    // The wrapper has to call start itself, as that is what brings the thread up. Counting around
    // it shows when core makes its threads anew and when it keeps those it has.
    kit::BandPool::AroundStart aroundThreadStart() override {
        return [this](const std::function<void()>& start) {
            ++threadStarts;
            start();
        };
    }
    // A copy of what core handed to the last CPU opening, so that a test can ask it whether a
    // probe was made and whether it failed.
    GlOffer cpuOpenedWith;
    // The reason is written only on failure. After NoWindow it becomes the reason openWindow
    // gives; after GlCannotDraw it ends up inside the line that says why the CPU draws.
    Opened openForGl(Size, bool, std::string& whyNot) override {
        log_("open for GL");
        if (glOpens != Opened::Yes) whyNot = glOpens == Opened::NoWindow ? "no display" : "no program here";
        return glOpens;
    }
    bool openForCpu(Size, bool, const GlOffer& probed, std::string& whyNot) override {
        log_("open for CPU");
        cpuOpenedWith = probed;
        if (!cpuOpens) whyNot = "no display";
        return cpuOpens;
    }
    void close() override { log_("close"); }
    void cannotOpen(const std::string&) override { log_("cannot open"); }
    Size windowSize() override { return window; }
    Size framebufferSize() override { return framebuffer; }
    bool showing() override { return shown; }
    // Shape count, pixel size and unit size go into one entry, so comparing the log also checks
    // that the two sizes were not swapped and that no shape was lost or left over.
    void drawWithGl(const kit::DrawList& list, Size fb, Size units) override {
        log_("draw with GL " + std::to_string(list.shapes.size()) + " shapes " + std::to_string(fb.width) +
             "x" + std::to_string(fb.height) + " of " + std::to_string(units.width) + "x" +
             std::to_string(units.height));
    }
    void swapBuffers() override { log_("swap"); }
    // The CPU path's images, kept in the test's memory.
    struct Images : kit::ImagePresenter {
        // Bound while the platform is still being constructed, which is fine because nothing is
        // read through it until core asks for an image. As a nested type it may use the platform's
        // private log.
        FakePlatform& p;
        explicit Images(FakePlatform& p) : p(p) {}
        // The request is logged before the null answer, so a frame skipped for want of memory
        // still shows "image" and nothing of the drawing after it.
        uint32_t* frame(Size fb, int& stride) override {
            p.log_("image");
            if (!p.imageToBeHad) return nullptr;
            // The fill is neither the background nor the circle's colour, so a pixel the
            // rasterizer failed to clear would show up in the test. The stride is counted in
            // pixels, here equal to the width.
            p.image.assign(size_t(fb.width) * fb.height, 0x12345678);
            stride = fb.width;
            return p.image.data();
        }
        void present() override { p.log_("present"); }
    } images_{*this};
    kit::ImagePresenter& images() override { return images_; }
    void pollEvents() override { log_("poll"); }
    bool stopRequested() override { return stop; }
    double now() override { return clock; }
    // Nothing else moves the clock during a test, so each wait can be computed exactly. The length
    // is taken before the clock jumps to the deadline; afterwards it would always be zero.
    void sleepUntil(double deadline) override {
        log_("sleep");
        sleeps.push_back(deadline - clock);
        clock = deadline;
    }
    int refreshRate() override { return hz; }
    void say(const std::string& line) override { said.push_back(line); }
    std::string programName() override { return "fake"; }

private:
    Recorded& log_;
};

// Draws one circle a frame, so a correct GL frame reports "1 shapes", and a CPU frame has a known
// pixel to look at, the circle's centre at 50,50.
struct RecordingApp : ofBaseApp {
    explicit RecordingApp(Recorded& log) : log(log) {}
    void update() override { log("update"); }
    void draw() override {
        log("draw");
        ofDrawCircle(50, 50, 10);
    }
    Recorded& log;
};

// An offer with nothing against it: Auto takes the GPU path. Other offers are made from it by
// spoiling single fields, so each has one known reason to be refused.
GlOffer realGpu() {
    GlOffer o;
    o.context21 = true;
    o.major = 4;
    o.minor = 6;
    o.renderer = "AMD Radeon RX 6600";
    o.accelerated = GlOffer::Acceleration::Hardware;
    o.program = GlOffer::Program::Built;
    return o;
}

// Differs from the real GPU in name and flag alone; the version and the built program stay good,
// so software is the only reason for the CPU path.
GlOffer softwareGl() {
    GlOffer o = realGpu();
    o.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    o.accelerated = GlOffer::Acceleration::Software;
    return o;
}

// The kit keeps its window and context in global state, so every test has to leave both as it
// found them.
class RunTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the window is closed while the platform
    // it was opened on still exists.
    void TearDown() override {
        kit::closeWindow();
        kit::resetContext();
    }
    bool open(DrawPath requested = DrawPath::Auto) {
        std::string whyNot;
        const bool opened = kit::openWindow(fake, {200, 100}, false, requested, whyNot);
        why = whyNot;
        return opened;
    }
    // Clears the log first, so it holds the latest frame only. The hook writes to the same log,
    // which fixes its place: after the drawing and before the frame is shown.
    void frame() {
        log.calls.clear();
        kit::runFrame(app, [this] { log("hook"); });
    }
    // Declared ahead of the platform and the sketch because both keep a reference to it: members
    // are built in this order and destroyed in reverse.
    Recorded log;
    FakePlatform fake{log};
    RecordingApp app{log};
    std::string why;
};

TEST_F(RunTest, AFrameOnTheGpuIsUpdateDrawRenderSwapPacePoll) {
    fake.offer = realGpu();
    ASSERT_TRUE(open());
    EXPECT_EQ(kit::drawPath(), DrawPath::Gpu);
    // Changed after opening, so the frame must ask for the size again. The drawing gets both
    // sizes: 400x200 pixels to fill and the 200x100 units the sketch drew in.
    fake.framebuffer = {400, 200};  // a display of two pixels a unit
    frame();
    frame();  // the first frame starts the cadence: the second waits for it
    const std::vector<std::string> want = {
        "update", "draw", "draw with GL 1 shapes 400x200 of 200x100", "hook", "swap", "sleep", "poll"};
    EXPECT_EQ(log.calls, want);
}

TEST_F(RunTest, AFrameOnTheCpuIsRasterizedIntoThePlatformsImage) {
    fake.offer = softwareGl();
    ASSERT_TRUE(open());
    EXPECT_EQ(kit::drawPath(), DrawPath::Cpu);
    frame();
    // No "sleep" here, as this is the first frame and there is no earlier one to keep a distance
    // from.
    const std::vector<std::string> want = {"update", "draw", "image", "hook", "present", "poll"};
    EXPECT_EQ(log.calls, want);
    // Cleared to the background, the circle over it.
    int w = 0, h = 0, stride = 0;
    const uint32_t* pixels = kit::cpuFrame(w, h, stride);
    ASSERT_NE(pixels, nullptr);
    // The corner lies well outside the circle of radius 10 around 50,50, so it shows the opaque
    // black background. The centre pixel, at 50 rows of stride plus 50, must be opaque white.
    EXPECT_EQ(pixels[0], 0xff000000u);
    EXPECT_EQ(pixels[size_t(50) * stride + 50], 0xffffffffu);
}

// Neither an image nor the hook nor a present may be asked for, on account of either the hidden
// flag or a single zero dimension. The sleep must remain, or a hidden window's loop would run
// unpaced.
TEST_F(RunTest, NothingIsDrawnWhileHiddenOrEmptyButTheSketchAndTheCadenceGoOn) {
    fake.offer = softwareGl();
    ASSERT_TRUE(open());
    const struct {
        const char* what;
        bool shown;
        Size framebuffer;
    } cases[] = {
        {"minimised", false, {200, 100}}, {"no width", true, {0, 100}}, {"no height", true, {200, 0}}};
    for (const auto& c : cases) {
        fake.shown = c.shown;
        fake.framebuffer = c.framebuffer;
        // Run twice so that the logged frame has one before it; the very first would have no sleep
        // to show.
        frame();
        frame();
        const std::vector<std::string> want = {"update", "draw", "sleep", "poll"};
        EXPECT_EQ(log.calls, want) << c.what;
    }
}

TEST_F(RunTest, AFrameWithoutMemoryForItsImageIsSkippedAndTheNextTriesAgain) {
    fake.offer = softwareGl();
    ASSERT_TRUE(open());
    // Set only after opening, since a CPU opening takes an image itself and would fail with "out
    // of memory".
    fake.imageToBeHad = false;
    frame();
    // Without an image the hook and the present are left out, but events are still polled. The
    // skipped frame starts the cadence all the same: the next one sleeps before its poll.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"update", "draw", "image", "poll"}));
    fake.imageToBeHad = true;
    frame();
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"update", "draw", "image", "hook", "present", "sleep", "poll"}));
}

// The sketch throws after its circle has been recorded, which leaves a half-made draw list behind.
// The exception must stay inside runFrame, and that list must not be drawn.
TEST_F(RunTest, MemoryRunningOutWhileDrawingSkipsTheFrame) {
    struct Greedy : RecordingApp {
        using RecordingApp::RecordingApp;
        bool hungry = true;
        void draw() override {
            RecordingApp::draw();
            if (hungry) throw std::bad_alloc();
        }
    } greedy(log);
    fake.offer = realGpu();
    ASSERT_TRUE(open());
    log.calls.clear();
    // Called without a hook, which is optional; that is why no "hook" appears in these logs.
    EXPECT_NO_THROW(kit::runFrame(greedy));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"update", "draw", "poll"}));
    greedy.hungry = false;
    log.calls.clear();
    kit::runFrame(greedy);
    // Entry 2 follows "update" and "draw". One shape, not two, proves that the circle of the
    // interrupted frame was thrown away before this one was recorded.
    EXPECT_EQ(log.calls[2], "draw with GL 1 shapes 200x100 of 200x100");
}

// Frames a display period apart (less the pacer's margin); the rate is read again a second
// later, or at once when the platform says the window may be on another display.
TEST_F(RunTest, FramesArePacedToTheDisplaysRateAsItIsNow) {
    fake.offer = softwareGl();
    fake.hz = 30;
    ASSERT_TRUE(open());
    // Gives the last sleep of one frame, or zero if the frame did not sleep at all, which is what
    // the check with pacing off looks for.
    const auto waitOfNextFrame = [&] {
        fake.sleeps.clear();
        frame();
        return fake.sleeps.empty() ? 0.0 : fake.sleeps.back();
    };
    frame();
    EXPECT_NEAR(waitOfNextFrame(), (1.0 / 30) * (1 - kit::FramePacer::kMargin), 1e-9);
    fake.hz = 144;  // switched: read again within a second
    double wait = 0;
    // At 30 Hz a paced frame takes slightly less than 33.3 ms, so thirty of them fall just short
    // of a second. The 31st carries the clock past it, and the last wait must then be that of 144
    // Hz.
    for (int i = 0; i < 31; ++i) wait = waitOfNextFrame();
    EXPECT_NEAR(wait, (1.0 / 144) * (1 - kit::FramePacer::kMargin), 1e-9);
    fake.hz = 75;
    // Without this call the next wait would still be that of 144 Hz, because no second has passed
    // since the rate was read.
    kit::displayMayHaveChanged();
    EXPECT_NEAR(waitOfNextFrame(), (1.0 / 75) * (1 - kit::FramePacer::kMargin), 1e-9)
        << "moved: read at once";
    // A rate of 1 Hz is not believed: the pacing falls back to 60 Hz, so the wait is just under
    // 16.7 ms and not a whole second.
    fake.hz = 1;  // no display's rate
    kit::displayMayHaveChanged();
    EXPECT_NEAR(waitOfNextFrame(), (1.0 / 60) * (1 - kit::FramePacer::kMargin), 1e-9);
    kit::setPacing(false);
    EXPECT_EQ(waitOfNextFrame(), 0.0) << "pacing off";
}

// Each row checks the order of opening calls as well as the outcome. A CPU opening ends with
// "image" because the first image is taken at once, which lets a lack of memory fail the opening
// and not a later frame.
TEST_F(RunTest, OpeningChoosesThePathAndSaysOnceWhyTheCpuDraws) {
    GlOffer old = realGpu();
    old.context21 = false;
    old.major = 2;
    old.minor = 0;
    GlOffer unanswered;
    unanswered.unanswered = "gave no answer within 5 s";
    const struct {
        const char* what;
        GlOffer offer;
        DrawPath requested;
        Platform::Opened glOpens;
        std::vector<std::string> calls;
        DrawPath path;
        // A spoken line is the program's name, the sentence from whyTheCpuDraws and "; drawing on
        // the CPU". Where that sentence is empty nothing is said, so software GL goes to the CPU
        // in silence.
        std::vector<std::string> said;
    } cases[] = {
        {"a real GPU",
         realGpu(),
         DrawPath::Auto,
         Platform::Opened::Yes,
         {"probe", "open for GL"},
         DrawPath::Gpu,
         {}},
        {"software GL",
         softwareGl(),
         DrawPath::Auto,
         Platform::Opened::Yes,
         {"probe", "open for CPU", "image"},
         DrawPath::Cpu,
         {}},
        {"software GL, GPU asked for",
         softwareGl(),
         DrawPath::Gpu,
         Platform::Opened::Yes,
         {"probe", "open for GL"},
         DrawPath::Gpu,
         {}},
        {"the CPU asked for: no probe",
         realGpu(),
         DrawPath::Cpu,
         Platform::Opened::Yes,
         {"open for CPU", "image"},
         DrawPath::Cpu,
         {}},
        {"OpenGL 2.0",
         old,
         DrawPath::Auto,
         Platform::Opened::Yes,
         {"probe", "open for CPU", "image"},
         DrawPath::Cpu,
         {"fake: OpenGL 2.1 is needed to draw on the GPU, this display offers 2.0; drawing on the CPU"}},
        {"no answer",
         unanswered,
         DrawPath::Auto,
         Platform::Opened::Yes,
         {"probe", "open for CPU", "image"},
         DrawPath::Cpu,
         {"fake: the display's OpenGL gave no answer within 5 s; drawing on the CPU"}},
        {"the renderer cannot start in the window",
         realGpu(),
         DrawPath::Auto,
         Platform::Opened::GlCannotDraw,
         {"probe", "open for GL", "open for CPU", "image"},
         DrawPath::Cpu,
         {"fake: the GL renderer cannot draw here: no program here; drawing on the CPU"}},
    };
    for (const auto& c : cases) {
        // Each row gets its own log and platform, so the lines said and the calls made cannot
        // carry over from the row before.
        Recorded calls;
        FakePlatform p(calls);
        p.offer = c.offer;
        p.glOpens = c.glOpens;
        std::string whyNot;
        ASSERT_TRUE(kit::openWindow(p, {200, 100}, false, c.requested, whyNot)) << c.what << ": " << whyNot;
        EXPECT_EQ(calls.calls, c.calls) << c.what;
        EXPECT_EQ(kit::drawPath(), c.path) << c.what;
        EXPECT_EQ(p.said, c.said) << c.what;
        EXPECT_EQ(kit::context().windowWidth, 200) << c.what;
        // Must come before the end of the loop body, where the platform this window was opened on
        // is destroyed.
        kit::closeWindow();
    }
}

// A platform whose probe forks finds none of the kit's threads when it does: core ends them
// before the probe, and the next CPU window starts them again. A probe in process leaves them.
TEST_F(RunTest, TheBandThreadsAreEndedBeforeAProbeThatForks) {
    fake.offer = softwareGl();
    fake.forks = true;
    // Asking for the CPU makes no probe, so this opening can only add threads, never end them, and
    // the count taken next starts from a known state.
    ASSERT_TRUE(open(DrawPath::Cpu));  // the threads there, made now or by an earlier window
    // Counted from here and not from zero, because the threads outlive a closed window and may not
    // have had to be started by this test.
    const int before = fake.threadStarts;
    kit::closeWindow();
    ASSERT_TRUE(open());  // a CPU window again, after the probe
    EXPECT_EQ(fake.threadStarts, before + 1) << "the threads made again after the probe";
    kit::closeWindow();
    // A second round shows that the ending happens before every forking probe, not just the first.
    ASSERT_TRUE(open());
    EXPECT_EQ(fake.threadStarts, before + 2);
    // From here the probe no longer forks. One opening with a probe and one without must both
    // reuse the threads, so the count stays at two above the start.
    fake.forks = false;
    kit::closeWindow();
    ASSERT_TRUE(open());
    kit::closeWindow();
    ASSERT_TRUE(open(DrawPath::Cpu));
    EXPECT_EQ(fake.threadStarts, before + 2) << "a probe in process: the threads kept";
}

// What the probe found reaches the CPU window's opening: its failure, or that none was asked.
TEST_F(RunTest, TheCpuWindowHearsWhetherTheProbeFailed) {
    // Only the 2.1 context is refused; the rest stays as in the software offer, whose own row
    // counts as no failure. Finding software GL is a successful probe.
    GlOffer old = softwareGl();
    old.context21 = false;
    GlOffer unanswered;
    unanswered.unanswered = "gave no answer within 5 s";
    const struct {
        const char* what;
        GlOffer offer;
        DrawPath requested;
        bool failed;
    } cases[] = {
        {"software GL", softwareGl(), DrawPath::Auto, false},
        {"no 2.1 context", old, DrawPath::Auto, true},
        {"no answer", unanswered, DrawPath::Gpu, true},
        {"nothing asked", GlOffer{}, DrawPath::Cpu, false},
    };
    for (const auto& c : cases) {
        fake.offer = c.offer;
        ASSERT_TRUE(open(c.requested)) << c.what;
        // The fake never touches this field, so it is core that tells the two cases apart. It
        // matters for the last row: an empty offer looks like a failed probe, and only the fact
        // that none was made keeps probeFailed false.
        EXPECT_EQ(fake.cpuOpenedWith.asked, c.requested != DrawPath::Cpu) << c.what;
        EXPECT_EQ(fake.cpuOpenedWith.probeFailed(), c.failed) << c.what;
        kit::closeWindow();
    }
}

// Here the reason goes back to the caller alone, with nothing said through the platform. After a
// renderer failure the reason is that of the second attempt, "no display", and the fallback line
// is not said, since the CPU does not draw either.
TEST_F(RunTest, WithoutAWindowOpeningFailsWithWhyAndSaysNothingElse) {
    const struct {
        const char* what;
        GlOffer offer;
        Platform::Opened glOpens;
        bool cpuOpens, imageToBeHad;
        std::string why;
    } cases[] = {
        {"no display, GPU path", realGpu(), Platform::Opened::NoWindow, true, true, "no display"},
        {"no display, CPU path", softwareGl(), Platform::Opened::Yes, false, true, "no display"},
        {"no display after the renderer failed", realGpu(), Platform::Opened::GlCannotDraw, false, true,
         "no display"},
        {"no memory for the first image", softwareGl(), Platform::Opened::Yes, true, false, "out of memory"},
    };
    for (const auto& c : cases) {
        Recorded calls;
        FakePlatform p(calls);
        p.offer = c.offer;
        p.glOpens = c.glOpens;
        p.cpuOpens = c.cpuOpens;
        p.imageToBeHad = c.imageToBeHad;
        std::string whyNot;
        EXPECT_FALSE(kit::openWindow(p, {200, 100}, false, DrawPath::Auto, whyNot)) << c.what;
        EXPECT_EQ(whyNot, c.why) << c.what;
        // In the last row the platform did open its window and only the image was missing, so core
        // has to undo that opening before it returns.
        EXPECT_FALSE(kit::windowOpen()) << c.what;
        EXPECT_TRUE(p.said.empty()) << c.what << ": said " << (p.said.empty() ? "" : p.said[0]);
    }
}

TEST_F(RunTest, NoFallbackIsSaidWhileTheProgramIsToldToEnd) {
    GlOffer unanswered;
    unanswered.unanswered = "was not asked: the program is ending";
    fake.offer = unanswered;
    // The offer is unanswered just as in the row that does speak; the stop request alone silences
    // it. Opening still succeeds on the CPU path, and the loop ends through stopRequested.
    fake.stop = true;
    ASSERT_TRUE(open());
    EXPECT_TRUE(fake.said.empty());
    EXPECT_TRUE(kit::stopRequested());
}

TEST_F(RunTest, EscapeOrTheStopRequestEndsTheLoop) {
    fake.offer = realGpu();
    ASSERT_TRUE(open());
    EXPECT_FALSE(kit::stopRequested());
    fake.stop = true;
    EXPECT_TRUE(kit::stopRequested());
    // Withdrawn so that the last check can come true through the Escape key only. It also shows
    // that core asks the platform each time and does not remember an earlier yes.
    fake.stop = false;
    kit::events::keyPressed(OF_KEY_ESC);
    EXPECT_TRUE(kit::stopRequested());
}

// The platform gives raw buttons and moves; what reaches the sketch is the kit's mouse events.
TEST(PointerEvents, PressesDragsAndReleasesFromRawInput) {
    // Writes each callback as one line with its place and button, so a row can compare kind, order
    // and arguments at once.
    struct Mouse : ofBaseApp {
        std::vector<std::string> got;
        void mouseMoved(int x, int y) override { got.push_back("moved " + at(x, y)); }
        void mouseDragged(int x, int y, int b) override {
            got.push_back("dragged " + at(x, y) + " " + std::to_string(b));
        }
        void mousePressed(int x, int y, int b) override {
            got.push_back("pressed " + at(x, y) + " " + std::to_string(b));
        }
        void mouseReleased(int x, int y, int b) override {
            got.push_back("released " + at(x, y) + " " + std::to_string(b));
        }
        static std::string at(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    };
    using Step = std::function<void()>;
    using kit::events::button;
    using kit::events::pointerMoved;
    // The steps run in order, and the second list is all the sketch may hear. A step gives button,
    // down or up, place and optionally a pointer number; without one the calls share a default
    // pointer. Plain moves count only inside 0 to 199 by 0 to 99, so x 200 is dropped, but a held
    // button lets moves through from anywhere, as at -30,500. A release is passed on only if its
    // press was.
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> got;
    } cases[] = {
        {"a click",
         {[] { button(0, true, 5, 6); }, [] { button(0, false, 5, 6); }},
         {"pressed 5,6 0", "released 5,6 0"}},
        {"moves inside, and outside: none",
         {[] { pointerMoved(1, 2); }, [] { pointerMoved(-1, 2); }, [] { pointerMoved(200, 50); }},
         {"moved 1,2"}},
        {"a drag, out of the window and back",
         {[] { button(2, true, 10, 10); }, [] { pointerMoved(-30, 500); }, [] { pointerMoved(20, 20); },
          [] { button(2, false, 20, 20); }, [] { pointerMoved(21, 20); }},
         {"pressed 10,10 2", "dragged -30,500 2", "dragged 20,20 2", "released 20,20 2", "moved 21,20"}},
        {"a drag is the last button's",
         {[] { button(0, true, 1, 1); }, [] { button(1, true, 1, 1); }, [] { pointerMoved(2, 2); },
          [] { button(1, false, 2, 2); }, [] { pointerMoved(3, 3); }, [] { button(0, false, 3, 3); }},
         {"pressed 1,1 0", "pressed 1,1 1", "dragged 2,2 1", "released 2,2 1", "dragged 3,3 1",
          "released 3,3 0"}},
        {"a release whose press began outside",
         {[] { button(0, false, 5, 5); }, [] { pointerMoved(6, 6); }},
         {"moved 6,6"}},
        {"two fingers: two presses, two releases",
         {[] { button(0, true, 10, 10, 7); }, [] { button(0, true, 90, 50, 8); },
          [] { button(0, false, 10, 10, 7); }, [] { button(0, false, 90, 50, 8); },
          [] { button(0, false, 90, 50, 8); }},
         {"pressed 10,10 0", "pressed 90,50 0", "released 10,10 0", "released 90,50 0"}},
        {"a finger's moves are its drags, another's are moves",
         {[] { button(0, true, 10, 10, 7); }, [] { pointerMoved(12, 12, 7); },
          [] { pointerMoved(50, 50, 8); }},
         {"pressed 10,10 0", "dragged 12,12 0", "moved 50,50"}},
        {"a button down again is no second press",
         {[] { button(0, true, 10, 10); }, [] { button(0, true, 11, 11); }, [] { button(0, false, 11, 11); }},
         {"pressed 10,10 0", "released 11,11 0"}},
        {"a pointer taken over releases what it held",
         {[] { button(0, true, 10, 10, 3); }, [] { button(2, true, 10, 10, 3); },
          [] { button(1, true, 5, 5, 4); }, [] { kit::events::pointerCancelled(20, 20, 3); },
          [] { button(0, false, 20, 20, 3); }},
         {"pressed 10,10 0", "pressed 10,10 2", "pressed 5,5 1", "released 20,20 0", "released 20,20 2"}},
        {"more pointers than a hand has fingers: the extra ones press nothing",
         {[] {
             // Seventeen fingers numbered 100 to 116, each at its own x. Sixteen presses may be
             // held at once, so those at 0 to 15 arrive and the one at 16 is dropped.
             for (int f = 0; f < 17; ++f) button(0, true, f, 0, 100 + f);
         }},
         {"pressed 0,0 0", "pressed 1,0 0", "pressed 2,0 0", "pressed 3,0 0", "pressed 4,0 0",
          "pressed 5,0 0", "pressed 6,0 0", "pressed 7,0 0", "pressed 8,0 0", "pressed 9,0 0",
          "pressed 10,0 0", "pressed 11,0 0", "pressed 12,0 0", "pressed 13,0 0", "pressed 14,0 0",
          "pressed 15,0 0"}},
        {"releases lost with the platform's hold",
         {[] { button(0, true, 10, 10); }, [] { kit::events::buttonsLost(); }, [] { pointerMoved(11, 11); },
          [] { button(0, false, 11, 11); }},
         {"pressed 10,10 0", "moved 11,11"}},
        {"a button past the last the kit counts", {[] { button(40, true, 1, 1); }}, {}},
    };
    for (const auto& c : cases) {
        // Some rows end with buttons still held, the one with seventeen fingers with every place
        // taken. Without the reset the next row's press would find no room.
        kit::resetContext();
        // No window is open here, so the size that decides which moves are inside is set by hand.
        kit::context().windowWidth = 200;
        kit::context().windowHeight = 100;
        Mouse mouse;
        kit::context().app = &mouse;
        for (const Step& s : c.steps) s();
        EXPECT_EQ(mouse.got, c.got) << c.what;
    }
    // The context still points at the last row's sketch, which is gone by now, so the pointer must
    // not be left for the next test.
    kit::resetContext();
}

// A drop reaches the sketch with its paths, in order, and where it landed; with no application
// there is no one to tell.
TEST(DropEvents, ReachTheApplicationWithTheirPathsAndPlace) {
    // Keeps the whole drop as handed over, so the paths and the place are compared after the fact.
    struct Dropped : ofBaseApp {
        std::vector<ofDragInfo> got;
        void dragEvent(ofDragInfo info) override { got.push_back(info); }
    } app;
    const char* const paths[] = {"/home/u/one.png", "/home/u/two words.txt"};
    kit::resetContext();
    // Sent while no application is set. It must neither crash nor be kept for later: the count of
    // two below leaves no room for it.
    kit::events::filesDropped(paths, 2, 1.5f, 2);
    kit::context().app = &app;
    kit::events::filesDropped(paths, 2, 10.5f, 20);
    // A drop of no files is still an event and arrives with an empty list.
    kit::events::filesDropped(paths, 0, 0, 0);
    // An ASSERT, because the lines after it index both entries and must not run if one is missing.
    ASSERT_EQ(app.got.size(), 2u);
    EXPECT_EQ(app.got[0].files, std::vector<std::string>(paths, paths + 2));
    // The place stays fractional, unlike the whole numbers of the mouse events. 10.5 has an exact
    // float value, so plain equality is enough.
    EXPECT_EQ(app.got[0].x, 10.5f);
    EXPECT_EQ(app.got[0].y, 20);
    EXPECT_TRUE(app.got[1].files.empty());
    // The sketch is local to this test, so the context has to let go of it before it is destroyed.
    kit::resetContext();
}

}  // namespace
