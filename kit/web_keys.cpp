#include "web_keys.h"

#include <cstdint>
#include <cstring>

#include "kit.h"

namespace kit::web {

namespace {

// Above 255 the desktop sends 256 plus the GLFW key number; the same numbers here keep the
// codes equal on both platforms.
constexpr int kAbove = 256;

struct Named {
    const char* name;
    int left, right;  // code by location; the same for keys that have one place only
};

const Named kNamed[] = {
    {"Backspace", OF_KEY_BACKSPACE, OF_KEY_BACKSPACE},
    {"Delete", OF_KEY_DEL, OF_KEY_DEL},
    {"Escape", OF_KEY_ESC, OF_KEY_ESC},
    {"Esc", OF_KEY_ESC, OF_KEY_ESC},
    {"Enter", OF_KEY_RETURN, OF_KEY_RETURN},
    {"Tab", OF_KEY_TAB, OF_KEY_TAB},
    {"Insert", kAbove + 260, kAbove + 260},
    {"ArrowRight", kAbove + 262, kAbove + 262},
    {"ArrowLeft", kAbove + 263, kAbove + 263},
    {"ArrowDown", kAbove + 264, kAbove + 264},
    {"ArrowUp", kAbove + 265, kAbove + 265},
    {"PageUp", kAbove + 266, kAbove + 266},
    {"PageDown", kAbove + 267, kAbove + 267},
    {"Home", kAbove + 268, kAbove + 268},
    {"End", kAbove + 269, kAbove + 269},
    {"CapsLock", kAbove + 280, kAbove + 280},
    {"ScrollLock", kAbove + 281, kAbove + 281},
    {"NumLock", kAbove + 282, kAbove + 282},
    {"PrintScreen", kAbove + 283, kAbove + 283},
    {"Pause", kAbove + 284, kAbove + 284},
    {"Shift", kAbove + 340, kAbove + 344},
    {"Control", kAbove + 341, kAbove + 345},
    {"Alt", kAbove + 342, kAbove + 346},
    {"AltGraph", kAbove + 346, kAbove + 346},
    {"Meta", kAbove + 343, kAbove + 347},
    {"OS", kAbove + 343, kAbove + 347},
    {"ContextMenu", kAbove + 348, kAbove + 348},
};

constexpr int kRight = 2;

// The one code point of `s`, or -1 when it holds none or several.
int32_t singleCodePoint(const char* s) {
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    int32_t cp;
    int extra;
    if (u[0] < 0x80) {
        cp = u[0];
        extra = 0;
    } else if ((u[0] & 0xE0) == 0xC0) {
        cp = u[0] & 0x1F;
        extra = 1;
    } else if ((u[0] & 0xF0) == 0xE0) {
        cp = u[0] & 0x0F;
        extra = 2;
    } else if ((u[0] & 0xF8) == 0xF0) {
        cp = u[0] & 0x07;
        extra = 3;
    } else {
        return -1;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((u[i] & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (u[i] & 0x3F);
    }
    return u[0] && u[extra + 1] == 0 ? cp : -1;
}

}  // namespace

int keyCode(const char* key, int location) {
    if (!key) return -1;
    for (const Named& n : kNamed)
        if (std::strcmp(key, n.name) == 0) return location == kRight ? n.right : n.left;
    // F1 to F25
    if (key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
        const int n = key[2] == 0                                       ? key[1] - '0'
                      : (key[2] >= '0' && key[2] <= '9' && key[3] == 0) ? (key[1] - '0') * 10 + key[2] - '0'
                                                                        : 0;
        if (n >= 1 && n <= 25) return kAbove + 289 + n;
    }
    const int32_t cp = singleCodePoint(key);
    if (cp >= 0x20 && cp != 0x7F) return cp;  // a character, in whatever script
    return -1;
}

}  // namespace kit::web
