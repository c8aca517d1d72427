// The program's one-line messages on stderr, as "NAME: what happened", whatever the name's
// letters: to a console as UTF-16 (WriteConsoleW, which shows any letter the console's font
// has, whatever its code page), to a file or a pipe as UTF-8. The C runtime's narrow streams
// would go through the console's code page, and a name outside it would print as '?'.
#pragma once

#include <string>

namespace kit::windows {

// The program's file name without its directory and ".exe", in UTF-8.
std::string programName();
// Writes `line` (UTF-8, without its end) and a "\n" to stderr; where stderr is not open the
// line goes nowhere.
void sayLine(const std::string& line);
// UTF-16 to UTF-8 and back.
std::string utf8(const std::wstring& text);
std::wstring utf16(const std::string& text);

}  // namespace kit::windows
