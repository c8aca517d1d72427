// The desktop's key table from the X server's keysyms: symbols only, no Xlib.
#include <GLFW/glfw3.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "desktop/keys.h"
#include "kit.h"

namespace {

using kit::desktop::keyCode;
using kit::desktop::keySymbolCode;

TEST(KeySymbolCode, MapsWhatTheLayoutGivesToTheCodesHandlersReceive) {
    const struct {
        unsigned long symbol;
        int want;
    } cases[] = {
        {XK_BackSpace, 127},
        {XK_Delete, 8},
        {XK_KP_Delete, 8},
        {XK_Escape, 27},
        {XK_Return, 13},
        {XK_KP_Enter, 13},
        {XK_Tab, 9},
        {XK_ISO_Left_Tab, 9},
        {XK_a, 'a'},
        {XK_Z, 'Z'},
        {XK_y, 'y'},
        {XK_space, ' '},
        {XK_asciitilde, '~'},
        {XK_exclam, '!'},
        {XK_adiaeresis, 0xe4},  // German layouts
        {XK_ssharp, 0xdf},
        {XK_section, 0xa7},
        {XK_nobreakspace, 0xa0},
        {0x10000e9, 0xe9},  // é as a Unicode keysym
        {XK_KP_0, '0'},
        {XK_KP_9, '9'},
        {XK_KP_Decimal, '.'},
        {XK_KP_Separator, ','},
        {XK_KP_Divide, '/'},
        {XK_KP_Multiply, '*'},
        {XK_KP_Subtract, '-'},
        {XK_KP_Add, '+'},
        {XK_KP_Equal, '='},
        {XK_KP_Space, ' '},
        {XK_F1, 256 + GLFW_KEY_F1},
        {XK_F25, 256 + GLFW_KEY_F25},
        {XK_KP_Home, 256 + GLFW_KEY_HOME},  // the keypad without Num Lock
        {XK_KP_Left, 256 + GLFW_KEY_LEFT},
        {XK_ISO_Level3_Shift, 256 + GLFW_KEY_RIGHT_ALT},
        // No code: control characters, dead keys, letters beyond Latin-1, media keys.
        {0x1b, -1},
        {0x7f, -1},
        {0x9f, -1},
        {0x100001b, -1},
        {0x1000100, -1},
        {XK_dead_acute, -1},
        {XK_dead_circumflex, -1},
        {XK_Cyrillic_ef, -1},
        {XK_F26, -1},
        {0x1008ff12, -1},  // XF86AudioMute
        {XK_VoidSymbol, -1},
    };
    for (const auto& e : cases)
        EXPECT_EQ(keySymbolCode(e.symbol), e.want) << std::hex << "keysym 0x" << e.symbol;
}

// On the US layout, where GLFW's key tokens are named, the symbol a key gives and its token
// reach handlers as the same code: the fallback and the table agree.
TEST(KeySymbolCode, AgreesWithTheKeyTokensOnTheUsLayout) {
    const int shift = GLFW_MOD_SHIFT;
    const struct {
        unsigned long symbol;
        int key, mods;
    } cases[] = {
        {XK_BackSpace, GLFW_KEY_BACKSPACE, 0},
        {XK_Delete, GLFW_KEY_DELETE, 0},
        {XK_Escape, GLFW_KEY_ESCAPE, 0},
        {XK_Return, GLFW_KEY_ENTER, 0},
        {XK_KP_Enter, GLFW_KEY_KP_ENTER, 0},
        {XK_ISO_Left_Tab, GLFW_KEY_TAB, shift},
        {XK_q, GLFW_KEY_Q, 0},
        {XK_Q, GLFW_KEY_Q, shift},
        {XK_space, GLFW_KEY_SPACE, 0},
        {XK_parenright, GLFW_KEY_0, shift},
        {XK_minus, GLFW_KEY_MINUS, 0},
        {XK_underscore, GLFW_KEY_MINUS, shift},
        {XK_braceleft, GLFW_KEY_LEFT_BRACKET, shift},
        {XK_bar, GLFW_KEY_BACKSLASH, shift},
        {XK_quotedbl, GLFW_KEY_APOSTROPHE, shift},
        {XK_grave, GLFW_KEY_GRAVE_ACCENT, 0},
        {XK_asciitilde, GLFW_KEY_GRAVE_ACCENT, shift},
        {XK_KP_7, GLFW_KEY_KP_7, GLFW_MOD_NUM_LOCK},
        {XK_KP_Add, GLFW_KEY_KP_ADD, 0},
        {XK_F12, GLFW_KEY_F12, 0},
        {XK_Left, GLFW_KEY_LEFT, 0},
        {XK_Down, GLFW_KEY_DOWN, 0},
        {XK_Home, GLFW_KEY_HOME, 0},
        {XK_End, GLFW_KEY_END, 0},
        {XK_Prior, GLFW_KEY_PAGE_UP, 0},
        {XK_Next, GLFW_KEY_PAGE_DOWN, 0},
        {XK_Insert, GLFW_KEY_INSERT, 0},
        {XK_Print, GLFW_KEY_PRINT_SCREEN, 0},
        {XK_Pause, GLFW_KEY_PAUSE, 0},
        {XK_Scroll_Lock, GLFW_KEY_SCROLL_LOCK, 0},
        {XK_Num_Lock, GLFW_KEY_NUM_LOCK, 0},
        {XK_Caps_Lock, GLFW_KEY_CAPS_LOCK, 0},
        {XK_Shift_L, GLFW_KEY_LEFT_SHIFT, 0},
        {XK_Shift_R, GLFW_KEY_RIGHT_SHIFT, 0},
        {XK_Control_L, GLFW_KEY_LEFT_CONTROL, 0},
        {XK_Control_R, GLFW_KEY_RIGHT_CONTROL, 0},
        {XK_Alt_L, GLFW_KEY_LEFT_ALT, 0},
        {XK_Meta_L, GLFW_KEY_LEFT_ALT, shift},
        {XK_Alt_R, GLFW_KEY_RIGHT_ALT, 0},
        {XK_Super_L, GLFW_KEY_LEFT_SUPER, 0},
        {XK_Super_R, GLFW_KEY_RIGHT_SUPER, 0},
        {XK_Menu, GLFW_KEY_MENU, 0},
    };
    for (const auto& e : cases)
        EXPECT_EQ(keySymbolCode(e.symbol), keyCode(e.key, e.mods))
            << std::hex << "keysym 0x" << e.symbol << std::dec << ", GLFW key " << e.key << " mods "
            << e.mods;
}

// The symbol decides; the token only stands in where there is no symbol, and gives a code
// above the characters where the symbol has none.
TEST(KeyCode, TheSymbolDecidesAndTheTokenStandsInWithoutOne) {
    const struct {
        unsigned long symbol;
        int key, mods, want;
    } cases[] = {
        {XK_BackSpace, GLFW_KEY_DELETE, 0, 127},  // Backspace and Delete swapped
        {XK_Delete, GLFW_KEY_BACKSPACE, 0, 8},
        {XK_BackSpace, GLFW_KEY_CAPS_LOCK, 0, 127},  // caps:backspace
        {XK_z, GLFW_KEY_Y, 0, 'z'},                  // German: Z where the US layout has Y
        {XK_y, GLFW_KEY_Z, 0, 'y'},
        {XK_Z, GLFW_KEY_Y, GLFW_MOD_SHIFT, 'Z'},
        {XK_odiaeresis, GLFW_KEY_SEMICOLON, 0, 0xf6},
        {XK_BackSpace, GLFW_KEY_UNKNOWN, 0, 127},  // a key GLFW has no token for
        {XK_Cyrillic_ef, GLFW_KEY_A, 0, 256 + GLFW_KEY_A},
        {XK_dead_acute, GLFW_KEY_EQUAL, 0, 256 + GLFW_KEY_EQUAL},
        {XK_Cyrillic_ef, GLFW_KEY_UNKNOWN, 0, -1},
        {0, GLFW_KEY_BACKSPACE, 0, 127},  // no symbol: the US layout's
        {0, GLFW_KEY_A, GLFW_MOD_SHIFT, 'A'},
        {0, GLFW_KEY_F3, 0, 256 + GLFW_KEY_F3},
        {0, GLFW_KEY_UNKNOWN, 0, -1},
    };
    for (const auto& e : cases)
        EXPECT_EQ(keyCode(e.symbol, e.key, e.mods), e.want) << std::hex << "keysym 0x" << e.symbol << std::dec
                                                            << ", GLFW key " << e.key << " mods " << e.mods;
}

}  // namespace
