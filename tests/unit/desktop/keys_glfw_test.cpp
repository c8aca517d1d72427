// The desktop's key and button tables from GLFW's tokens and the names GLFW gives a layout's
// keys: pure, GLFW's header only.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "desktop/keys.h"
#include "kit.h"

namespace {

using kit::desktop::keyCode;

TEST(KeyCode, MapsKeysToTheCodesHandlersReceive) {
    const int shift = GLFW_MOD_SHIFT, caps = GLFW_MOD_CAPS_LOCK;
    const struct {
        int key, mods, want;
    } cases[] = {
        {GLFW_KEY_BACKSPACE, 0, OF_KEY_BACKSPACE},
        {GLFW_KEY_BACKSPACE, shift, 127},
        {GLFW_KEY_DELETE, 0, OF_KEY_DEL},
        {GLFW_KEY_ESCAPE, 0, 27},
        {GLFW_KEY_ENTER, 0, 13},
        {GLFW_KEY_KP_ENTER, 0, 13},
        {GLFW_KEY_TAB, 0, 9},
        {GLFW_KEY_TAB, shift, 9},
        {GLFW_KEY_A, 0, 'a'},
        {GLFW_KEY_Z, 0, 'z'},
        {GLFW_KEY_A, shift, 'A'},
        {GLFW_KEY_Q, caps, 'Q'},
        {GLFW_KEY_Q, shift | caps, 'q'},
        {GLFW_KEY_M, GLFW_MOD_CONTROL, 'm'},
        {GLFW_KEY_0, 0, '0'},
        {GLFW_KEY_9, 0, '9'},
        {GLFW_KEY_1, caps, '1'},
        {GLFW_KEY_1, shift, '!'},
        {GLFW_KEY_2, shift, '@'},
        {GLFW_KEY_0, shift, ')'},
        {GLFW_KEY_MINUS, shift, '_'},
        {GLFW_KEY_EQUAL, shift, '+'},
        {GLFW_KEY_LEFT_BRACKET, shift, '{'},
        {GLFW_KEY_RIGHT_BRACKET, shift, '}'},
        {GLFW_KEY_BACKSLASH, shift, '|'},
        {GLFW_KEY_SEMICOLON, shift, ':'},
        {GLFW_KEY_APOSTROPHE, shift, '"'},
        {GLFW_KEY_COMMA, shift, '<'},
        {GLFW_KEY_PERIOD, shift, '>'},
        {GLFW_KEY_SLASH, shift, '?'},
        {GLFW_KEY_GRAVE_ACCENT, shift, '~'},
        {GLFW_KEY_SLASH, 0, '/'},
        {GLFW_KEY_APOSTROPHE, 0, '\''},
        {GLFW_KEY_SPACE, 0, ' '},
        {GLFW_KEY_SPACE, shift, ' '},
        {GLFW_KEY_KP_0, 0, '0'},
        {GLFW_KEY_KP_7, 0, '7'},
        {GLFW_KEY_KP_9, shift, '9'},
        {GLFW_KEY_KP_DECIMAL, 0, '.'},
        {GLFW_KEY_KP_ADD, 0, '+'},
        {GLFW_KEY_KP_MULTIPLY, 0, '*'},
        {GLFW_KEY_UNKNOWN, 0, -1},
    };
    for (const auto& e : cases)
        EXPECT_EQ(keyCode(e.key, e.mods), e.want) << "GLFW key " << e.key << " mods " << e.mods;
}

TEST(KeyCode, KeysWithoutACharacterMapAboveEveryCharacterAndApart) {
    const int keys[] = {GLFW_KEY_F1,      GLFW_KEY_F12,        GLFW_KEY_LEFT,      GLFW_KEY_RIGHT,
                        GLFW_KEY_UP,      GLFW_KEY_DOWN,       GLFW_KEY_HOME,      GLFW_KEY_PAGE_DOWN,
                        GLFW_KEY_INSERT,  GLFW_KEY_LEFT_SHIFT, GLFW_KEY_CAPS_LOCK, GLFW_KEY_MENU,
                        GLFW_KEY_WORLD_1, GLFW_KEY_WORLD_2};
    std::set<int> codes;
    for (int key : keys) {
        const int code = keyCode(key, 0);
        EXPECT_GT(code, 255) << "GLFW key " << key;
        EXPECT_EQ(keyCode(key, GLFW_MOD_SHIFT), code) << "GLFW key " << key;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), std::size(keys));
}

// Without X11, a printable key is what glfwGetKeyName says the layout puts on it; the named
// keys are GLFW's tokens.
TEST(KeyCodeFromName, TheLayoutsCharacterWithShiftAndCapsLock) {
    const int shift = GLFW_MOD_SHIFT, caps = GLFW_MOD_CAPS_LOCK;
    const struct {
        const char* name;
        int key, mods, want;
    } cases[] = {
        {"z", GLFW_KEY_Y, 0, 'z'},  // German: Z where the US layout has Y
        {"z", GLFW_KEY_Y, shift, 'Z'},
        {"z", GLFW_KEY_Y, caps, 'Z'},
        {"z", GLFW_KEY_Y, shift | caps, 'z'},
        {"a", GLFW_KEY_Q, 0, 'a'},                  // French: A where the US layout has Q
        {"\xc3\xb6", GLFW_KEY_SEMICOLON, 0, 0xf6},  // o with diaeresis
        {"\xc3\xb6", GLFW_KEY_SEMICOLON, shift, 0xd6},
        {"\xc3\x96", GLFW_KEY_SEMICOLON, 0, 0xf6},  // named in capitals, given as typed
        {"\xc3\xb7", GLFW_KEY_EQUAL, shift, 0xf7},  // the division sign has no capital
        {"1", GLFW_KEY_1, 0, '1'},
        {"1", GLFW_KEY_1, shift, '!'},                      // the US layout's character: its shifted one
        {"+", GLFW_KEY_MINUS, shift, '+'},                  // another layout's: as named
        {"\xd1\x84", GLFW_KEY_A, 0, 256 + GLFW_KEY_A},      // Cyrillic ef: beyond Latin-1
        {"\xe2\x82\xac", GLFW_KEY_E, 0, 256 + GLFW_KEY_E},  // the euro sign
        {"\xd1\x84", GLFW_KEY_UNKNOWN, 0, -1},
        {nullptr, GLFW_KEY_BACKSPACE, 0, 127},  // named keys have no name: their tokens
        {nullptr, GLFW_KEY_DELETE, 0, 8},
        {nullptr, GLFW_KEY_ESCAPE, 0, 27},
        {nullptr, GLFW_KEY_F3, 0, 256 + GLFW_KEY_F3},
        {nullptr, GLFW_KEY_A, shift, 'A'},
        {"", GLFW_KEY_B, 0, 'b'},
        {"ab", GLFW_KEY_B, 0, 'b'},         // more than a character: the token's
        {"\xc3", GLFW_KEY_B, 0, 'b'},       // cut short
        {"\xc3\xb6x", GLFW_KEY_B, 0, 'b'},  // a character and more
        {"\x7f", GLFW_KEY_B, 0, 'b'},       // a control character
        {"1", GLFW_KEY_KP_1, 0, '1'},
    };
    for (const auto& e : cases)
        EXPECT_EQ(kit::desktop::keyCodeFromName(e.name, e.key, e.mods), e.want)
            << (e.name ? e.name : "(no name)") << ", GLFW key " << e.key << " mods " << e.mods;
}

TEST(MouseButton, LeftMiddleRightAreZeroOneTwo) {
    EXPECT_EQ(kit::desktop::mouseButton(GLFW_MOUSE_BUTTON_LEFT), OF_MOUSE_BUTTON_LEFT);
    EXPECT_EQ(kit::desktop::mouseButton(GLFW_MOUSE_BUTTON_MIDDLE), OF_MOUSE_BUTTON_MIDDLE);
    EXPECT_EQ(kit::desktop::mouseButton(GLFW_MOUSE_BUTTON_RIGHT), OF_MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(OF_MOUSE_BUTTON_LEFT, 0);
    EXPECT_EQ(OF_MOUSE_BUTTON_MIDDLE, 1);
    EXPECT_EQ(OF_MOUSE_BUTTON_RIGHT, 2);
    EXPECT_EQ(kit::desktop::mouseButton(GLFW_MOUSE_BUTTON_4), 3);
}

}  // namespace
