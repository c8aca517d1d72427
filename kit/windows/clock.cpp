#include "windows/clock.h"

#include <windows.h>

#include <timeapi.h>

#include "windows/console.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x2
#endif

namespace kit::windows {

namespace {

HANDLE timer = nullptr;
bool periodSet = false;

double ticksPerSecond() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
}

}  // namespace

double now() {
    static const double perSecond = ticksPerSecond();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / perSecond;
}

void startClock() {
    // A plain waitable timer fires on the system's tick, 15.6 ms unless someone asks for 1 ms;
    // the high-resolution one does not need the tick, but older systems refuse the flag.
    periodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
    timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer) timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
}

void stopClock() {
    if (timer) CloseHandle(timer);
    timer = nullptr;
    if (periodSet) timeEndPeriod(1);
    periodSet = false;
}

void sleepUntil(double deadline) {
    const double wait = deadline - now();
    if (wait <= 0) return;
    HANDLE console = consoleEventHandle();
    if (!timer) {
        WaitForSingleObject(console, static_cast<DWORD>(wait * 1000));
        return;
    }
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(wait * 1e7);  // relative, in 100 ns
    if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) return;
    HANDLE handles[] = {timer, console};
    WaitForMultipleObjects(console ? 2 : 1, handles, FALSE, INFINITE);
}

}  // namespace kit::windows
