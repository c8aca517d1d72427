#include "windows/console.h"

#include <windows.h>

namespace kit::windows {

namespace {

volatile LONG arrived = 0;
HANDLE wake = nullptr;

// Runs on a thread of its own that Windows starts for each event.
BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: break;
        default: return FALSE;
    }
    // A second event, of any kind, goes on to the default handler, which ends the process.
    if (InterlockedCompareExchange(&arrived, static_cast<LONG>(event) + 1, 0) != 0) return FALSE;
    SetEvent(wake);
    // Windows ends the process as soon as the handler of a close, logoff or shutdown returns:
    // hold it while the loop ends and main returns, which ends this thread with the process.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void listenToConsole() {
    if (!wake) wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // A process started in a new process group begins with Ctrl-C ignored; a sketch takes it.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int pendingConsoleEvent() { return static_cast<int>(arrived); }

void* consoleEventHandle() { return wake; }

}  // namespace kit::windows
