// The desktop's termination signals: the first raises the loop's flag, any second one ends the
// process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop/signals.h"

namespace {

const int kTerminationSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGABRT};

// Puts back the dispositions the process had, so that one case's handlers do not outlive it.
class SignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i) sigaction(kTerminationSignals[i], nullptr, &saved[i]);
        kit::desktop::clearPendingSignal();
    }
    void TearDown() override {
        for (int i = 0; i < 5; ++i) sigaction(kTerminationSignals[i], &saved[i], nullptr);
        kit::desktop::clearPendingSignal();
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
        kit::desktop::installSignalHandlers();
        ASSERT_NE(disposition(signo), SIG_DFL);
        ASSERT_EQ(kit::desktop::pendingSignal(), 0);
        raise(signo);
        EXPECT_EQ(kit::desktop::pendingSignal(), signo);
        EXPECT_EQ(disposition(signo), SIG_DFL);
        kit::desktop::clearPendingSignal();
        EXPECT_EQ(kit::desktop::pendingSignal(), 0);
    }
}

TEST_F(SignalTest, FirstSignalRestoresTheDefaultOfAllFive) {
    for (int first : kTerminationSignals) {
        SCOPED_TRACE(strsignal(first));
        kit::desktop::installSignalHandlers();
        raise(first);
        for (int other : kTerminationSignals) EXPECT_EQ(disposition(other), SIG_DFL) << strsignal(other);
        kit::desktop::clearPendingSignal();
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
                kit::desktop::installSignalHandlers();
                raise(first);
                if (kit::desktop::pendingSignal() != first) _exit(2);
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
