// The browser's key names give the codes the desktop gives for the same keys.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "kit.h"
#include "desktop/keys.h"
#include "web/keys_web.h"

namespace {

// One key press as each side reports it: the browser by name and location, GLFW by key and
// modifiers.
struct SameKey {
    // Shift is already applied in the name: GLFW_KEY_7 pairs with "7" unshifted and with "&" under
    // GLFW_MOD_SHIFT.
    const char* domKey;
    // Needed because one name can stand for two keys: "Enter" is GLFW_KEY_ENTER at 0 but
    // GLFW_KEY_KP_ENTER at 3.
    int location;  // 0 standard, 1 left, 2 right, 3 keypad
    int glfwKey, glfwMods;
};

// The desktop's code for each, from its own table, so the two cannot drift apart.
const SameKey kSameKeys[] = {
    {"Backspace", 0, GLFW_KEY_BACKSPACE, 0},
    {"Delete", 0, GLFW_KEY_DELETE, 0},
    {"Escape", 0, GLFW_KEY_ESCAPE, 0},
    {"Enter", 0, GLFW_KEY_ENTER, 0},
    {"Enter", 3, GLFW_KEY_KP_ENTER, 0},
    {"Tab", 0, GLFW_KEY_TAB, 0},
    {"a", 0, GLFW_KEY_A, 0},
    {"A", 0, GLFW_KEY_A, GLFW_MOD_SHIFT},
    {"z", 0, GLFW_KEY_Z, 0},
    {" ", 0, GLFW_KEY_SPACE, 0},
    {"7", 0, GLFW_KEY_7, 0},
    {"&", 0, GLFW_KEY_7, GLFW_MOD_SHIFT},
    {"7", 3, GLFW_KEY_KP_7, 0},
    {"+", 3, GLFW_KEY_KP_ADD, 0},
    {"~", 0, GLFW_KEY_GRAVE_ACCENT, GLFW_MOD_SHIFT},
    {"ArrowLeft", 0, GLFW_KEY_LEFT, 0},
    {"ArrowUp", 0, GLFW_KEY_UP, 0},
    {"PageDown", 0, GLFW_KEY_PAGE_DOWN, 0},
    {"Insert", 0, GLFW_KEY_INSERT, 0},
    {"F1", 0, GLFW_KEY_F1, 0},
    {"F12", 0, GLFW_KEY_F12, 0},
    {"F25", 0, GLFW_KEY_F25, 0},
    {"Shift", 1, GLFW_KEY_LEFT_SHIFT, 0},
    {"Shift", 2, GLFW_KEY_RIGHT_SHIFT, 0},
    {"Control", 2, GLFW_KEY_RIGHT_CONTROL, 0},
    {"Meta", 1, GLFW_KEY_LEFT_SUPER, 0},
    {"CapsLock", 0, GLFW_KEY_CAPS_LOCK, 0},
};

// Checks agreement only; no row states the code's value.
TEST(WebKeys, MatchTheDesktop) {
    for (const SameKey& k : kSameKeys)
        EXPECT_EQ(kit::web::keyCode(k.domKey, k.location), kit::desktop::keyCode(k.glfwKey, k.glfwMods))
            << "\"" << k.domKey << "\" at location " << k.location;
}

// The expected code is the Unicode code point, so UTF-8 of one to four bytes must be decoded: "é"
// is C3 A9, giving 0xE9. A lone "F" must stay a letter, not start a function key's name.
TEST(WebKeys, CharactersOfAnyLayoutArriveAsThemselves) {
    const struct {
        const char* key;
        int code;
    } cases[] = {{"é", 0xE9}, {"ß", 0xDF}, {"€", 0x20AC}, {"Ж", 0x416}, {"😀", 0x1F600}, {"F", 'F'}};
    for (const auto& c : cases) EXPECT_EQ(kit::web::keyCode(c.key, 0), c.code) << c.key;
}

TEST(WebKeys, KeysWithoutACodeAreDropped) {
    // F0 and F26 sit just outside F1 to F25; "\xc3" is a UTF-8 lead byte with nothing after it,
    // and "\xff" never occurs in UTF-8.
    for (const char* key :
         {"Dead", "Unidentified", "AudioVolumeUp", "F0", "F26", "F1x", "", "ab", "\x7f", "\xc3", "\xff"})
        EXPECT_EQ(kit::web::keyCode(key, 0), -1) << '"' << key << '"';
    // Null must be caught before the name is read.
    EXPECT_EQ(kit::web::keyCode(nullptr, 0), -1);
}

}  // namespace
