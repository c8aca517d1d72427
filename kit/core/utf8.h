// The one character of a key's name, as platforms give key names (a browser's KeyboardEvent.key,
// GLFW's glfwGetKeyName): UTF-8 text.
#pragma once

#include <cstdint>

namespace kit {

// The one code point of `text`, or -1 where it holds none, more than one, or a broken one.
inline int32_t soleCodePoint(const char* text) {
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    int32_t cp = 0;
    int more = 0;
    if (u[0] < 0x80) {
        cp = u[0];
    } else if ((u[0] & 0xe0) == 0xc0) {
        cp = u[0] & 0x1f, more = 1;
    } else if ((u[0] & 0xf0) == 0xe0) {
        cp = u[0] & 0x0f, more = 2;
    } else if ((u[0] & 0xf8) == 0xf0) {
        cp = u[0] & 0x07, more = 3;
    } else {
        return -1;
    }
    for (int i = 1; i <= more; ++i) {
        if ((u[i] & 0xc0) != 0x80) return -1;
        cp = cp << 6 | (u[i] & 0x3f);
    }
    return cp > 0 && u[more + 1] == 0 ? cp : -1;
}

}  // namespace kit
