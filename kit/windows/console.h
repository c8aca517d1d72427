// Console events: Ctrl-C, Ctrl-Break, the console window's close, logoff and shutdown. The
// first raises a flag that the frame loop reads each frame and wakes the pacing sleep; any
// second one goes on to Windows' default handler, which ends the process, as a second
// termination signal does on the desktop. A console that closes ends the process once its
// handler returns, so for that one the handler holds until the program has ended its loop
// and returned from main.
#pragma once

namespace kit::windows {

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
