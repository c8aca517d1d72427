/*
 * Resolves a key name by trying three readings in turn, the first match winning: an exact entry in
 * a fixed table, an F-number, then a single character. A name that fits none gives -1. Nothing is
 * kept between calls.
 */
#include "web/keys_web.h"

#include <cstdint>
#include <cstring>

#include "core/keys.h"
#include "core/utf8.h"

namespace kit::web {

namespace {

struct Named {
    const char* name;
    int left, right;  // code by location; the same for keys that have one place only
};

// Matching is exact, case included. "Esc" and "OS" are older browsers' names for Escape and Meta;
// AltGraph is the right Alt at any location.
const Named kNamed[] = {
    {"Backspace", keys::kBackspace, keys::kBackspace},
    {"Delete", keys::kDelete, keys::kDelete},
    {"Escape", keys::kEscape, keys::kEscape},
    {"Esc", keys::kEscape, keys::kEscape},
    {"Enter", keys::kReturn, keys::kReturn},
    {"Tab", keys::kTab, keys::kTab},
    {"Insert", keys::kInsert, keys::kInsert},
    {"ArrowRight", keys::kRight, keys::kRight},
    {"ArrowLeft", keys::kLeft, keys::kLeft},
    {"ArrowDown", keys::kDown, keys::kDown},
    {"ArrowUp", keys::kUp, keys::kUp},
    {"PageUp", keys::kPageUp, keys::kPageUp},
    {"PageDown", keys::kPageDown, keys::kPageDown},
    {"Home", keys::kHome, keys::kHome},
    {"End", keys::kEnd, keys::kEnd},
    {"CapsLock", keys::kCapsLock, keys::kCapsLock},
    {"ScrollLock", keys::kScrollLock, keys::kScrollLock},
    {"NumLock", keys::kNumLock, keys::kNumLock},
    {"PrintScreen", keys::kPrintScreen, keys::kPrintScreen},
    {"Pause", keys::kPause, keys::kPause},
    {"Shift", keys::kLeftShift, keys::kRightShift},
    {"Control", keys::kLeftControl, keys::kRightControl},
    {"Alt", keys::kLeftAlt, keys::kRightAlt},
    {"AltGraph", keys::kRightAlt, keys::kRightAlt},
    {"Meta", keys::kLeftSuper, keys::kRightSuper},
    {"OS", keys::kLeftSuper, keys::kRightSuper},
    {"ContextMenu", keys::kMenu, keys::kMenu},
};

// A KeyboardEvent.location value, not the arrow key's code, which is keys::kRight.
constexpr int kRight = 2;

}  // namespace

int keyCode(const char* key, int location) {
    if (!key) return -1;
    // Any location but 2 takes the left code, so 0 and the keypad's 3 do too.
    for (const Named& n : kNamed)
        if (std::strcmp(key, n.name) == 0) return location == kRight ? n.right : n.left;
    // F1 to F25
    if (key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
        // "F12" gives 1 * 10 + 2 = 12, hence kF1 + 11. key[3] is read only once key[2] is a digit,
        // so never past the terminator.
        const int n = key[2] == 0                                       ? key[1] - '0'
                      : (key[2] >= '0' && key[2] <= '9' && key[3] == 0) ? (key[1] - '0') * 10 + key[2] - '0'
                                                                        : 0;
        if (n >= 1 && n <= 25) return keys::kF1 + n - 1;
    }
    const int32_t cp = soleCodePoint(key);
    // Control characters are refused; U+007F would otherwise pass for Backspace, code 127.
    if (cp >= 0x20 && cp != 0x7F) return cp;  // a character, in whatever script
    return -1;
}

}  // namespace kit::web
