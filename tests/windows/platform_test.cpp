// The Windows platform's pure parts beyond the keys: the band threads' count from the
// process's affinity, the rasterizer's frame the same at every count on Windows' threads,
// console events, the console the program starts with, its messages' text, the screen's
// density and the pacing sleep.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/band_pool.h"
#include "core/context.h"
#include "core/raster.h"
#include "sketch_fixture.h"
#include "windows/clock.h"
#include "windows/console.h"
#include "windows/cores.h"
#include "windows/dpi.h"
#include "windows/messages.h"

namespace {

using kit::windows::coresInMask;

TEST(WindowsCores, CountsTheCoresAnAffinityMaskAllows) {
    const struct {
        unsigned long long mask;
        int want;
    } cases[] = {{0, 1}, {1, 1}, {0b1011, 3}, {0x8000000000000000ull, 1}, {~0ull, 64}};
    for (const auto& c : cases) EXPECT_EQ(coresInMask(c.mask), c.want) << std::hex << c.mask;
}

TEST(WindowsCores, FollowTheProcessAffinity) {
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    EXPECT_EQ(kit::windows::coresAvailable(), coresInMask(process));
    if (coresInMask(process) < 2) GTEST_SKIP() << "one core: nothing narrower to try";
    // Down to the lowest core alone: narrower than any affinity of two or more.
    const DWORD_PTR lowest = process & (~process + 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest));
    const int narrowed = kit::windows::coresAvailable();
    SetProcessAffinityMask(GetCurrentProcess(), process);
    EXPECT_EQ(narrowed, 1);
}

class WindowsRaster : public SketchTest {};

// A busy frame of the sketch's own: circles over each other and the help text.
TEST_F(WindowsRaster, TheFrameIsTheSameAtEveryThreadCount) {
    for (int i = 0; i < 120; ++i) kit::events::mousePressed(37 + (i * 97) % 950, 29 + (i * 61) % 710, 0);
    stepFrame(app);
    const int width = 1024, height = 768;
    std::vector<uint32_t> first;
    for (int threads : {1, 4, 7}) {
        kit::BandPool pool(threads);
        ASSERT_EQ(pool.threads(), threads);
        std::vector<uint32_t> pixels(size_t(width) * height, 0xdeadbeef);
        kit::rasterize(kit::context().frame, pixels.data(), width, height, width, pool);
        if (first.empty()) {
            first = pixels;
            continue;
        }
        size_t differ = 0;
        for (size_t k = 0; k < pixels.size(); ++k) differ += pixels[k] != first[k];
        EXPECT_EQ(differ, 0u) << threads << " threads";
    }
    size_t untouched = 0;
    for (uint32_t p : first) untouched += p == 0xdeadbeef;
    EXPECT_EQ(untouched, 0u) << "every pixel is drawn";
}

}  // namespace

namespace {

using kit::windows::pendingConsoleEvent;
using kit::windows::takeConsoleEvent;

bool signalled(void* handle) { return WaitForSingleObject(static_cast<HANDLE>(handle), 0) == WAIT_OBJECT_0; }

TEST(WindowsConsole, TheFirstEventEndsTheLoopAndAnySecondIsLeftToEndTheProcess) {
    const struct {
        DWORD first, second;
    } cases[] = {
        {CTRL_C_EVENT, CTRL_C_EVENT},     {CTRL_BREAK_EVENT, CTRL_C_EVENT},
        {CTRL_C_EVENT, CTRL_BREAK_EVENT}, {CTRL_CLOSE_EVENT, CTRL_C_EVENT},
        {CTRL_C_EVENT, CTRL_CLOSE_EVENT}, {CTRL_SHUTDOWN_EVENT, CTRL_LOGOFF_EVENT},
    };
    for (const auto& c : cases) {
        kit::windows::clearPendingConsoleEvent();
        void* wake = kit::windows::consoleEventHandle();
        ASSERT_FALSE(signalled(wake));
        EXPECT_TRUE(takeConsoleEvent(c.first)) << "event " << c.first;
        EXPECT_EQ(pendingConsoleEvent(), int(c.first) + 1);
        EXPECT_TRUE(signalled(wake)) << "the pacing sleep must end at event " << c.first;
        EXPECT_FALSE(takeConsoleEvent(c.second)) << "event " << c.second << " after " << c.first;
        EXPECT_EQ(pendingConsoleEvent(), int(c.first) + 1);
    }
    kit::windows::clearPendingConsoleEvent();
}

TEST(WindowsConsole, EventsOfOtherKindsAreLeftToOtherHandlers) {
    kit::windows::clearPendingConsoleEvent();
    EXPECT_FALSE(takeConsoleEvent(3));  // no such event
    EXPECT_FALSE(takeConsoleEvent(7));
    EXPECT_EQ(pendingConsoleEvent(), 0);
}

// Let go of only a console that Windows made for this program alone and shows: a terminal's,
// shared or read through a pseudo console, stays.
TEST(WindowsConsole, OnlyAConsoleMadeForThisProgramAloneIsLetGoOf) {
    using kit::windows::ConsoleStart;
    const struct {
        bool attached;
        unsigned processes;
        bool visible;
        ConsoleStart want;
        const char* what;
    } cases[] = {
        {false, 0, false, ConsoleStart::None, "started detached or with its streams redirected"},
        {true, 1, true, ConsoleStart::MadeForThisProgram, "double-clicked on Windows before 11 24H2"},
        {true, 2, true, ConsoleStart::Shared, "started from cmd or PowerShell"},
        {true, 3, false, ConsoleStart::Shared, "a shell in Windows Terminal, through a pseudo console"},
        {true, 1, false, ConsoleStart::Shared,
         "the command of an ssh session, or from a terminal under Wine"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::windows::consoleAtStart(c.attached, c.processes, c.visible), c.want) << c.what;
}

TEST(WindowsMessages, TextGoesBetweenUtf16AndUtf8Unchanged) {
    const std::wstring name = L"sk\u00e9tch-\u0434\u043e\u043c-\U0001f600";
    const std::string bytes = kit::windows::utf8(name);
    EXPECT_EQ(bytes, "sk\xc3\xa9tch-\xd0\xb4\xd0\xbe\xd0\xbc-\xf0\x9f\x98\x80");
    EXPECT_EQ(kit::windows::utf16(bytes), name);
}

TEST(WindowsDpi, UnitsAreNinetySixDotsAnInch) {
    EXPECT_EQ(kit::windows::pixelsPerUnitAt(96), 1.0f);
    EXPECT_EQ(kit::windows::pixelsPerUnitAt(144), 1.5f);
    EXPECT_EQ(kit::windows::pixelsPerUnitAt(192), 2.0f);
    EXPECT_EQ(kit::windows::pixelsPerUnitAt(0), 1.0f) << "a DPI Windows could not say";
}

// The pacing sleep: to its deadline on the waitable timer, and no further once a console
// event has come.
TEST(WindowsClock, SleepsToTheDeadlineUnlessAConsoleEventCame) {
    kit::windows::startClock();
    kit::windows::clearPendingConsoleEvent();
    const double deadline = kit::windows::now() + 0.02;
    kit::windows::sleepUntil(deadline);
    EXPECT_GE(kit::windows::now(), deadline);

    ASSERT_TRUE(takeConsoleEvent(CTRL_C_EVENT));
    const double start = kit::windows::now();
    kit::windows::sleepUntil(start + 60);
    EXPECT_LT(kit::windows::now() - start, 30) << "the sleep did not end at the console event";
    kit::windows::clearPendingConsoleEvent();
    kit::windows::stopClock();
}

}  // namespace
