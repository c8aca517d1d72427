// The platform layer's pure parts: the key and button tables, and the termination signals.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop/keys.h"
#include "desktop/signals.h"
#include "kit.h"

// Symbols only, no Xlib: the key table is pure.
#include <X11/keysym.h>

namespace {

using kit::desktop::keyCode;

// The two-argument keyCode takes a GLFW key token and its modifiers, and reads the key as the US
// layout would. These rows fix its results one by one, and the later agreement test measures
// keySymbolCode against it. Shift and Caps Lock cancel on a letter, so Q with both gives 'q',
// while Caps Lock leaves 1 as '1'. Control does not turn M into a control character, and Shift
// leaves keypad 9 a digit.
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

// Handlers tell these keys from characters by range alone, so a code must exceed 255, the last
// Latin-1 character. GLFW_KEY_WORLD_1 is token 161, so the bare token would land among the
// characters and fail here.
TEST(KeyCode, KeysWithoutACharacterMapAboveEveryCharacterAndApart) {
    const int keys[] = {GLFW_KEY_F1,      GLFW_KEY_F12,        GLFW_KEY_LEFT,      GLFW_KEY_RIGHT,
                        GLFW_KEY_UP,      GLFW_KEY_DOWN,       GLFW_KEY_HOME,      GLFW_KEY_PAGE_DOWN,
                        GLFW_KEY_INSERT,  GLFW_KEY_LEFT_SHIFT, GLFW_KEY_CAPS_LOCK, GLFW_KEY_MENU,
                        GLFW_KEY_WORLD_1, GLFW_KEY_WORLD_2};
    std::set<int> codes;
    for (int key : keys) {
        const int code = keyCode(key, 0);
        EXPECT_GT(code, 255) << "GLFW key " << key;
        // With no character to shift, the modifier must not change the code.
        EXPECT_EQ(keyCode(key, GLFW_MOD_SHIFT), code) << "GLFW key " << key;
        codes.insert(code);
    }
    // The set drops duplicates, so two keys sharing a code would leave it smaller than the list of
    // keys.
    EXPECT_EQ(codes.size(), std::size(keys));
}

using kit::desktop::keySymbolCode;

// A keysym already has the layout and Shift applied, so keySymbolCode takes no modifiers: XK_a and
// XK_Z simply give 'a' and 'Z'. Backspace is 127 and Delete 8, the reverse of ASCII, and handlers
// rely on that pairing. A Unicode keysym is 0x1000000 plus the code point, so 0x10000e9 gives
// 0xe9, but 0x1000100 is code point 256, one past Latin-1, and gives -1. Keys that have a GLFW
// token but no character give 256 plus the token, so F1, token 290, gives 546.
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
    // The rows have no names, so a failure prints the keysym in hex, the form in which keysyms are
    // usually listed.
    for (const auto& e : cases)
        EXPECT_EQ(keySymbolCode(e.symbol), e.want) << std::hex << "keysym 0x" << e.symbol;
}

// On the US layout, where GLFW's key tokens are named, the symbol a key gives and its token
// reach handlers as the same code: the fallback and the table agree.
TEST(KeySymbolCode, AgreesWithTheKeyTokensOnTheUsLayout) {
    const int shift = GLFW_MOD_SHIFT;
    // A row holds no expected code, because both functions compute one and the two must match; the
    // tables above fix the actual values. Modifiers matter where they change the symbol: Shift
    // with Left Alt can arrive as XK_Meta_L, and must still give Left Alt's code.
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
    // std::hex stays in force on a stream, so std::dec is needed before the token and modifiers
    // are printed.
    for (const auto& e : cases)
        EXPECT_EQ(keySymbolCode(e.symbol), keyCode(e.key, e.mods))
            << std::hex << "keysym 0x" << e.symbol << std::dec << ", GLFW key " << e.key << " mods "
            << e.mods;
}

// The symbol decides; the token only stands in where there is no symbol, and gives a code
// above the characters where the symbol has none.
TEST(KeyCode, TheSymbolDecidesAndTheTokenStandsInWithoutOne) {
    // These rows call the three-argument keyCode, which puts the symbol ahead of the token.
    // XK_BackSpace on the Delete key gives 127, though the token alone would give 8.
    // XK_Cyrillic_ef has no code of its own, so the A key gives 256 + 65 = 321 and not 'a', a
    // letter the user did not type. Symbol 0 means none was found, and then the token and
    // modifiers decide as in the two-argument form. With neither a usable symbol nor a token the
    // result is -1.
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

TEST(MouseButton, LeftMiddleRightAreZeroOneTwo) {
    // GLFW numbers the right button 1 and the middle one 2, so these two must trade places.
    EXPECT_EQ(kit::desktop::mouseButton(GLFW_MOUSE_BUTTON_LEFT), OF_MOUSE_BUTTON_LEFT);
    EXPECT_EQ(kit::desktop::mouseButton(GLFW_MOUSE_BUTTON_MIDDLE), OF_MOUSE_BUTTON_MIDDLE);
    EXPECT_EQ(kit::desktop::mouseButton(GLFW_MOUSE_BUTTON_RIGHT), OF_MOUSE_BUTTON_RIGHT);
    // Handlers may compare against plain numbers, so the constants' values are fixed too, apart
    // from the mapping.
    EXPECT_EQ(OF_MOUSE_BUTTON_LEFT, 0);
    EXPECT_EQ(OF_MOUSE_BUTTON_MIDDLE, 1);
    EXPECT_EQ(OF_MOUSE_BUTTON_RIGHT, 2);
    EXPECT_EQ(kit::desktop::mouseButton(GLFW_MOUSE_BUTTON_4), 3);
}

// The fixture's loops and its saved array use a literal 5, so a signal added here needs those
// changed as well.
const int kTerminationSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGABRT};

// Puts back the dispositions the process had, so that one case's handlers do not outlive it.
class SignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null new action makes sigaction only read the current disposition. Entry i of saved
        // belongs to entry i of the signal list, and TearDown relies on the same order.
        for (int i = 0; i < 5; ++i) sigaction(kTerminationSignals[i], nullptr, &saved[i]);
        kit::desktop::clearPendingSignal();
    }
    void TearDown() override {
        for (int i = 0; i < 5; ++i) sigaction(kTerminationSignals[i], &saved[i], nullptr);
        kit::desktop::clearPendingSignal();
    }
    // The struct keyword is required, because the function sigaction hides the type of the same
    // name.
    struct sigaction saved[5];
};

// Returns the handler now set for signo, as a pointer to a function taking an int, without
// changing it.
void (*disposition(int signo))(int) {
    struct sigaction now {};
    sigaction(signo, nullptr, &now);
    return now.sa_handler;
}

TEST_F(SignalTest, FirstSignalRaisesTheFlagAndRestoresTheDefault) {
    for (int signo : kTerminationSignals) {
        SCOPED_TRACE(strsignal(signo));
        // Installed anew on each pass, since the previous pass's signal put the defaults back.
        kit::desktop::installSignalHandlers();
        // This must be a fatal check: raising a signal still at its default would end the whole
        // test program.
        ASSERT_NE(disposition(signo), SIG_DFL);
        ASSERT_EQ(kit::desktop::pendingSignal(), 0);
        // raise returns only after the handler has run in this thread, so the flag can be read at
        // once.
        raise(signo);
        EXPECT_EQ(kit::desktop::pendingSignal(), signo);
        EXPECT_EQ(disposition(signo), SIG_DFL);
        // The next pass asserts that no signal is pending before it raises its own.
        kit::desktop::clearPendingSignal();
        EXPECT_EQ(kit::desktop::pendingSignal(), 0);
    }
}

TEST_F(SignalTest, FirstSignalRestoresTheDefaultOfAllFive) {
    for (int first : kTerminationSignals) {
        SCOPED_TRACE(strsignal(first));
        kit::desktop::installSignalHandlers();
        raise(first);
        // One signal must reset the other four as well as itself; otherwise a different second
        // signal would be caught again and not end the process.
        for (int other : kTerminationSignals) EXPECT_EQ(disposition(other), SIG_DFL) << strsignal(other);
        kit::desktop::clearPendingSignal();
    }
}

// Every ordered pair, the same signal twice included: after the first, the second kills.
TEST_F(SignalTest, AnySecondSignalTakesTheDefaultAction) {
    for (int first : kTerminationSignals)
        for (int second : kTerminationSignals) {
            SCOPED_TRACE(std::string(strsignal(first)) + " then " + strsignal(second));
            // The second signal is meant to kill, so each of the 25 pairs runs in a child of its
            // own and the parent reads how it ended.
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                const rlimit noCore{0, 0};  // QUIT and ABRT would otherwise leave a core file
                setrlimit(RLIMIT_CORE, &noCore);
                kit::desktop::installSignalHandlers();
                raise(first);
                // Exit code 2 means the first signal was not recorded. _exit skips the exit
                // handlers and stream flushing that the child inherited from the test program.
                if (kit::desktop::pendingSignal() != first) _exit(2);
                raise(second);
                _exit(3);  // survived the second signal
            }
            int status = 0;
            // Waiting here reaps each child before the next fork.
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // WTERMSIG has meaning only for a child ended by a signal, so this check comes first.
            // On failure the printed exit code tells the cases apart: 2 for an unrecorded first
            // signal, 3 for a survived second.
            ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
            // For SIGTERM then SIGINT the status must name SIGINT, which shows that the first was
            // caught and the second was not.
            EXPECT_EQ(WTERMSIG(status), second);
        }
}

}  // namespace
