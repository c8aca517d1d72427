/*
 * Converts text between UTF-8 and UTF-16, derives the program's name from its path, and writes
 * lines to stderr. The name leaves as UTF-8, and sayLine converts a line to UTF-16 only when
 * stderr is a console.
 */
#include "windows/messages.h"

#include <windows.h>

#include <vector>

namespace kit::windows {

std::string utf8(const std::wstring& text) {
    // The conversion call fails on a length of 0, so empty text is answered first.
    if (text.empty()) return {};
    // Given no buffer, the call returns the size needed. As the length is passed explicitly, n
    // counts no terminating null.
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring utf16(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

std::string programName() {
    // Long enough for any path Windows has, long-path aware or not.
    std::vector<wchar_t> path(32768);
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    std::wstring name(path.data(), n);
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    // Case is ignored, so "Demo.EXE" gives "Demo"; a file called just ".exe" keeps its name.
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
        name.resize(name.size() - 4);
    return name.empty() ? "sketch" : utf8(name);
}

void sayLine(const std::string& line) {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (!err || err == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0, written = 0;
    // This succeeds only for a console, so failure means a file or a pipe.
    if (GetConsoleMode(err, &mode)) {
        const std::wstring text = utf16(line + "\n");
        WriteConsoleW(err, text.data(), DWORD(text.size()), &written, nullptr);
        return;
    }
    // "\n" alone, as on the desktop: a script reading a redirected stderr finds no stray
    // carriage return.
    const std::string text = line + "\n";
    WriteFile(err, text.data(), DWORD(text.size()), &written, nullptr);
}

}  // namespace kit::windows
