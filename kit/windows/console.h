// Console events: Ctrl-C, Ctrl-Break, the console window's close, logoff and shutdown. The
// first raises a flag that the frame loop reads each frame and wakes the pacing sleep; any
// second one goes on to Windows' default handler, which ends the process, as a second
// termination signal does on the desktop. A console that closes ends the process once its
// handler returns, so for that one the handler holds until the program has ended its loop
// and returned from main.
//
// The program is a console program, so that from a terminal it behaves as one: the shell
// waits for it and gets its exit status, Ctrl-C reaches it, its messages come in order
// before the next prompt. (A GUI program that attaches to its parent's console has none of
// that: the shell prompts again at once, its messages land amid the next command's, and the
// status is lost.) Double-clicked, it should show its window alone: the manifest asks
// Windows 11 24H2 and later to make it no console at all (consoleAllocationPolicy detached),
// and on older Windows it lets go of the console Windows made for it alone, which then
// closes, a moment after it opened.
#pragma once

namespace kit::windows {

enum class ConsoleStart {
    None,                // no console: started detached, or with its streams redirected
    Shared,              // a terminal's: kept
    MadeForThisProgram,  // a console window of its own, nobody else on it: let go of
};
// What the console the program starts with is: `attached` to one at all, how many
// `processes` are on it (GetConsoleProcessList), whether its window is visible. A console
// without a visible window is a pseudo console that a terminal reads (ssh, Windows Terminal,
// Wine's terminal), kept even with no other process on it.
ConsoleStart consoleAtStart(bool attached, unsigned processes, bool windowVisible);
// Lets go of the console when it is MadeForThisProgram; the first thing the program does.
void letGoOfConsoleMadeForThisProgram();

void listenToConsole();
// What the handler decides: true for the first event of the kinds above, which raises the
// flag and wakes waits; false for any other, which Windows then hands to the next handler.
bool takeConsoleEvent(unsigned long event);
// The event that arrived (CTRL_C_EVENT and so on) plus one, 0 for none.
int pendingConsoleEvent();
void clearPendingConsoleEvent();
// Signalled when an event arrives, for waits that should end then.
void* consoleEventHandle();

}  // namespace kit::windows
