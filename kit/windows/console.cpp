#include "windows/console.h"

#include <windows.h>

namespace kit::windows {

namespace {

volatile LONG arrived = 0;
HANDLE wake = nullptr;

// Runs on a thread of its own that Windows starts for each event.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (!takeConsoleEvent(event)) return FALSE;
    // Windows ends the process as soon as the handler of a close, logoff or shutdown returns:
    // hold it while the loop ends and main returns, which ends this thread with the process.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

void makeWakeEvent() {
    if (!wake) wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

}  // namespace

ConsoleStart consoleAtStart(bool attached, unsigned processes, bool windowVisible) {
    if (!attached) return ConsoleStart::None;
    return processes <= 1 && windowVisible ? ConsoleStart::MadeForThisProgram : ConsoleStart::Shared;
}

void letGoOfConsoleMadeForThisProgram() {
    DWORD processes[2];
    const DWORD n = GetConsoleProcessList(processes, 2);
    const HWND window = GetConsoleWindow();
    if (consoleAtStart(n > 0, n, window && IsWindowVisible(window)) == ConsoleStart::MadeForThisProgram)
        FreeConsole();
}

bool takeConsoleEvent(unsigned long event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: break;
        default: return false;
    }
    // A second event, of any kind, goes on to the default handler, which ends the process.
    if (InterlockedCompareExchange(&arrived, static_cast<LONG>(event) + 1, 0) != 0) return false;
    makeWakeEvent();
    SetEvent(wake);
    return true;
}

void clearPendingConsoleEvent() {
    InterlockedExchange(&arrived, 0);
    if (wake) ResetEvent(wake);
}

void listenToConsole() {
    makeWakeEvent();
    // A process started in a new process group begins with Ctrl-C ignored; a sketch takes it.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int pendingConsoleEvent() { return static_cast<int>(arrived); }

void* consoleEventHandle() {
    makeWakeEvent();
    return wake;
}

}  // namespace kit::windows
