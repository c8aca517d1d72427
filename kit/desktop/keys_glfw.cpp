// GLFW's key tokens and buttons to the kit's codes: the fallback where the layout gives no
// symbol. Only GLFW's header, for its numbering; nothing of the library is called.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/keys.h"
#include "core/utf8.h"
#include "desktop/keys.h"
#include "kit.h"

namespace kit::desktop {

// Codes above every character keep GLFW's numbering of the same keys.
static_assert(keys::kLeft == keys::kFirstWithoutCharacter + GLFW_KEY_LEFT);
static_assert(keys::kInsert == keys::kFirstWithoutCharacter + GLFW_KEY_INSERT);
static_assert(keys::kCapsLock == keys::kFirstWithoutCharacter + GLFW_KEY_CAPS_LOCK);
static_assert(keys::kF1 == keys::kFirstWithoutCharacter + GLFW_KEY_F1);
static_assert(keys::kF25 == keys::kFirstWithoutCharacter + GLFW_KEY_F25);
static_assert(keys::kLeftShift == keys::kFirstWithoutCharacter + GLFW_KEY_LEFT_SHIFT);
static_assert(keys::kMenu == keys::kFirstWithoutCharacter + GLFW_KEY_MENU);

int keyCode(int key, int mods) {
    switch (key) {
        case GLFW_KEY_BACKSPACE: return keys::kBackspace;
        case GLFW_KEY_DELETE: return keys::kDelete;
        case GLFW_KEY_ESCAPE: return keys::kEscape;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return keys::kReturn;
        case GLFW_KEY_TAB: return keys::kTab;
        case GLFW_KEY_UNKNOWN: return -1;
        default: break;
    }
    const bool shift = mods & GLFW_MOD_SHIFT;
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
        const bool upper = shift != bool(mods & GLFW_MOD_CAPS_LOCK);
        return upper ? key : key - GLFW_KEY_A + 'a';
    }
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return '0' + (key - GLFW_KEY_KP_0);
    switch (key) {
        case GLFW_KEY_KP_DECIMAL: return '.';
        case GLFW_KEY_KP_DIVIDE: return '/';
        case GLFW_KEY_KP_MULTIPLY: return '*';
        case GLFW_KEY_KP_SUBTRACT: return '-';
        case GLFW_KEY_KP_ADD: return '+';
        case GLFW_KEY_KP_EQUAL: return '=';
        default: break;
    }
    if (key >= GLFW_KEY_SPACE && key <= GLFW_KEY_GRAVE_ACCENT) {
        if (!shift) return key;  // GLFW numbers these keys by their US-layout characters
        static const char unshifted[] = "1234567890-=[]\\;',./`";
        static const char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
        for (int i = 0; unshifted[i]; ++i)
            if (unshifted[i] == key) return shifted[i];
        return key;
    }
    return keys::kFirstWithoutCharacter + key;  // function keys, arrows and the rest
}

namespace {

// Latin-1's lower-case letters and their capitals, 32 apart (but the division sign).
bool lowerLatin1(long cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 0xe0 && cp <= 0xfe && cp != 0xf7); }
bool upperLatin1(long cp) { return (cp >= 'A' && cp <= 'Z') || (cp >= 0xc0 && cp <= 0xde && cp != 0xd7); }

}  // namespace

int keyCodeFromName(const char* name, int key, int mods) {
    const long cp = name ? soleCodePoint(name) : -1;
    if (cp < 0x20 || cp == 0x7f) return keyCode(key, mods);
    if (cp > 0xff) return key == GLFW_KEY_UNKNOWN ? -1 : keys::kFirstWithoutCharacter + key;
    const bool shift = mods & GLFW_MOD_SHIFT, upper = shift != bool(mods & GLFW_MOD_CAPS_LOCK);
    if (lowerLatin1(cp)) return upper ? cp - 32 : cp;
    if (upperLatin1(cp)) return upper ? cp : cp + 32;
    if (shift && keyCode(key, 0) == cp) return keyCode(key, mods);
    return static_cast<int>(cp);
}

int mouseButton(int glfwButton) {
    switch (glfwButton) {
        case GLFW_MOUSE_BUTTON_LEFT: return OF_MOUSE_BUTTON_LEFT;
        case GLFW_MOUSE_BUTTON_MIDDLE: return OF_MOUSE_BUTTON_MIDDLE;
        case GLFW_MOUSE_BUTTON_RIGHT: return OF_MOUSE_BUTTON_RIGHT;
        default: return glfwButton;
    }
}

}  // namespace kit::desktop
