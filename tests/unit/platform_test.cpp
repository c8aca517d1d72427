// The platform layer's pure parts: the key and button tables, and the termination signals.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit.h"
#include "platform_glfw.h"

namespace {

using kit::glfw::keyCode;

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

TEST(MouseButton, LeftMiddleRightAreZeroOneTwo) {
    EXPECT_EQ(kit::glfw::mouseButton(GLFW_MOUSE_BUTTON_LEFT), OF_MOUSE_BUTTON_LEFT);
    EXPECT_EQ(kit::glfw::mouseButton(GLFW_MOUSE_BUTTON_MIDDLE), OF_MOUSE_BUTTON_MIDDLE);
    EXPECT_EQ(kit::glfw::mouseButton(GLFW_MOUSE_BUTTON_RIGHT), OF_MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(OF_MOUSE_BUTTON_LEFT, 0);
    EXPECT_EQ(OF_MOUSE_BUTTON_MIDDLE, 1);
    EXPECT_EQ(OF_MOUSE_BUTTON_RIGHT, 2);
    EXPECT_EQ(kit::glfw::mouseButton(GLFW_MOUSE_BUTTON_4), 3);
}

const int kTerminationSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGABRT};

// Puts back the dispositions the process had, so that one case's handlers do not outlive it.
class SignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i) sigaction(kTerminationSignals[i], nullptr, &saved[i]);
        kit::glfw::clearPendingSignal();
    }
    void TearDown() override {
        for (int i = 0; i < 5; ++i) sigaction(kTerminationSignals[i], &saved[i], nullptr);
        kit::glfw::clearPendingSignal();
    }
    struct sigaction saved[5];
};

void (*disposition(int signo))(int) {
    struct sigaction now {};
    sigaction(signo, nullptr, &now);
    return now.sa_handler;
}

TEST_F(SignalTest, FirstSignalRaisesTheFlagAndRestoresTheDefault) {
    for (int signo : kTerminationSignals) {
        SCOPED_TRACE(strsignal(signo));
        kit::glfw::installSignalHandlers();
        ASSERT_NE(disposition(signo), SIG_DFL);
        ASSERT_EQ(kit::glfw::pendingSignal(), 0);
        raise(signo);
        EXPECT_EQ(kit::glfw::pendingSignal(), signo);
        EXPECT_EQ(disposition(signo), SIG_DFL);
        kit::glfw::clearPendingSignal();
        EXPECT_EQ(kit::glfw::pendingSignal(), 0);
    }
}

TEST_F(SignalTest, FirstSignalRestoresTheDefaultOfAllFive) {
    for (int first : kTerminationSignals) {
        SCOPED_TRACE(strsignal(first));
        kit::glfw::installSignalHandlers();
        raise(first);
        for (int other : kTerminationSignals) EXPECT_EQ(disposition(other), SIG_DFL) << strsignal(other);
        kit::glfw::clearPendingSignal();
    }
}

// Every ordered pair, the same signal twice included: after the first, the second kills.
TEST_F(SignalTest, AnySecondSignalTakesTheDefaultAction) {
    for (int first : kTerminationSignals)
        for (int second : kTerminationSignals) {
            SCOPED_TRACE(std::string(strsignal(first)) + " then " + strsignal(second));
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                const rlimit noCore{0, 0};  // QUIT and ABRT would otherwise leave a core file
                setrlimit(RLIMIT_CORE, &noCore);
                kit::glfw::installSignalHandlers();
                raise(first);
                if (kit::glfw::pendingSignal() != first) _exit(2);
                raise(second);
                _exit(3);  // survived the second signal
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), second);
        }
}

}  // namespace
