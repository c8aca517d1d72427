#include "desktop/gl_probe.h"

#include <GLFW/glfw3.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#if defined(__APPLE__)
#include <OpenGL/OpenGL.h>
#include <mach-o/dyld.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/run.h"
#include "desktop/clock.h"
#include "desktop/signals.h"
#include "desktop/state.h"
#include "gl/render_gl2.h"

namespace kit::desktop {

namespace {

// GLX_MESA_query_renderer's GLX_RENDERER_ACCELERATED_MESA.
constexpr int kRendererAccelerated = 0x8186;

// Long enough for a driver's first start, its shader compiler included, on a machine with
// every core taken (a sanitizer build's, three to a core: 2 s); a probe past it is stuck.
constexpr double kProbeDeadline = 10.0;

#if defined(__APPLE__)
// CGL's word: whether the renderer the current context runs on is accelerated. Apple's
// software renderer, which a Mac without a GPU (a virtual machine) gets, is not.
void readCglAcceleration(GlOffer& offer) {
    CGLContextObj context = CGLGetCurrentContext();
    GLint current = 0;
    if (!context || CGLGetParameter(context, kCGLCPCurrentRendererID, &current) != kCGLNoError) return;
    CGLRendererInfoObj info = nullptr;
    GLint count = 0;
    if (CGLQueryRendererInfo(0xffffffff, &info, &count) != kCGLNoError) return;
    for (GLint i = 0; i < count; ++i) {
        GLint id = 0, accelerated = 0;
        if (CGLDescribeRenderer(info, i, kCGLRPRendererID, &id) != kCGLNoError) continue;
        if ((id & kCGLRendererIDMatchingMask) != (current & kCGLRendererIDMatchingMask)) continue;
        if (CGLDescribeRenderer(info, i, kCGLRPAccelerated, &accelerated) == kCGLNoError)
            offer.accelerated =
                accelerated ? GlOffer::Acceleration::Hardware : GlOffer::Acceleration::Software;
        break;
    }
    CGLDestroyRendererInfo(info);
}
#endif

// With the driver's own word on acceleration, where it gives one.
void readContext(GlOffer& offer) {
    gl2::readContext(offer);
#if defined(__APPLE__)
    readCglAcceleration(offer);
#endif
    if (glfwExtensionSupported("GLX_MESA_query_renderer")) {
        using Query = int (*)(int, unsigned*);
        const auto query = reinterpret_cast<Query>(glfwGetProcAddress("glXQueryCurrentRendererIntegerMESA"));
        unsigned accelerated = 0;
        if (query && query(kRendererAccelerated, &accelerated))
            offer.accelerated =
                accelerated ? GlOffer::Acceleration::Hardware : GlOffer::Acceleration::Software;
    }
}

// A hidden window's context asked. In a child of its own, GLFW is started for the purpose
// and ends with it; in the program's own process (macOS), GLFW is the program's, started once
// and kept for the window that follows.
GlOffer probeHere(DrawPath requested, bool ownGlfw) {
    GlOffer offer;
    std::string whyNot;
    if (ownGlfw ? !glfwInit() : !startGlfw(whyNot)) {
        offer.contextError = !whyNot.empty() ? whyNot : lastGlfwError.empty() ? "no display" : lastGlfwError;
        return offer;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    lastGlfwError.clear();
    GLFWwindow* probe = glfwCreateWindow(16, 16, "", nullptr, nullptr);
    offer.context21 = probe != nullptr;
    if (!probe) {
        offer.contextError = lastGlfwError;
        // An older OpenGL refuses a 2.1 context outright; a context of any version says which it is.
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 1);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        probe = glfwCreateWindow(16, 16, "", nullptr, nullptr);
    }
    if (probe) {
        glfwMakeContextCurrent(probe);
        readContext(offer);
        if (choosePath(requested, offer).needsProgram) gl2::tryProgram(offer);
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(probe);
    }
    if (ownGlfw) glfwTerminate();
    return offer;
}

#if !defined(__APPLE__)

void writeAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += size_t(n);
    }
}

// The child's whole life: its answer on `answer`, whatever the driver says on `said`.
[[noreturn]] void runProbe(DrawPath requested, int answer, int said) {
    for (int signo : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGABRT}) signal(signo, SIG_DFL);
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a parent gone, by a second signal say, takes it along
    if (getppid() == 1) _exit(1);
#endif
    dup2(said, STDOUT_FILENO);
    dup2(said, STDERR_FILENO);
    writeAll(answer, encodeOffer(probeHere(requested, true)));
    // No clean-up: the driver's threads and the X connection go with the process.
    _exit(0);
}

// The last line of what the probe wrote, to say with its failure.
std::string lastLine(const std::string& text) {
    const size_t end = text.find_last_not_of("\r\n \t");
    if (end == std::string::npos) return "";
    const size_t newline = text.find_last_of('\n', end);
    const size_t start = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(start, end + 1 - start);
}

std::string howItEnded(int status) {
    if (WIFSIGNALED(status)) return std::string("ended on a signal: ") + strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

#endif

}  // namespace

GlOffer DesktopPlatform::probeGl(DrawPath requested) { return desktop::probeGl(requested); }

bool DesktopPlatform::probeForks() {
#if defined(__APPLE__)
    return false;
#else
    return true;
#endif
}

#if defined(__APPLE__)

namespace {

// The probe's fate, for the program started again in its own place.
constexpr const char* kProbeFate = "KIT_GL_PROBE_FATE";

// Past the deadline the driver holds the probing thread and cannot be made to let go of it:
// the program starts again in this process's place (the same PID, standard streams and
// environment, no thread of the old one), told why, and draws on the CPU from the start. The
// frame loop's thread is in the driver, so nothing else reads the environment meanwhile.
[[noreturn]] void startAgainWithoutGl() {
    const std::string fate =
        "gave no answer within " + std::to_string(static_cast<int>(kProbeDeadline)) + " s";
    setenv(kProbeFate, fate.c_str(), 1);
    char path[PATH_MAX];
    uint32_t size = sizeof path;
    if (_NSGetExecutablePath(path, &size) == 0) {
        char* const argv[] = {path, nullptr};  // the program takes no arguments
        execv(path, argv);
    }
    report("the display's OpenGL " + fate + ", and the program cannot start again without it");
    _exit(1);
}

}  // namespace

// A process that has forked may not use Cocoa until it execs, so macOS's probe runs here, on
// GLFW as the window will have it, with a deadline kept by a thread of its own.
GlOffer probeGl(DrawPath requested) {
    GlOffer offer;
    if (const char* fate = std::getenv(kProbeFate)) {  // the probe before this start hung
        offer.unanswered = fate;
        unsetenv(kProbeFate);
        return offer;
    }
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    std::thread deadline;
    withTerminationSignalsBlocked([&] {  // they are the frame loop's to take
        deadline = std::thread([&] {
            std::unique_lock<std::mutex> hold(lock);
            if (!answered.wait_for(hold, std::chrono::duration<double>(kProbeDeadline), [&] { return done; }))
                startAgainWithoutGl();
        });
    });
    offer = probeHere(requested, false);
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    answered.notify_one();
    deadline.join();
    return offer;
}

#else

// A driver may start threads and wait for them, or hang, while a context is made, and once
// loaded it stays in the process: the probe runs in a child of its own, which the driver's
// threads, memory and messages go with. The child is a copy of this process made before
// this process has opened anything of GLFW's, so it starts its own.
GlOffer probeGl(DrawPath requested) {
    GlOffer offer;
    int answer[2], said[2];
    if (pipe2(answer, O_CLOEXEC) != 0) {
        offer.unanswered = std::string("cannot be asked: ") + std::strerror(errno);
        return offer;
    }
    if (pipe2(said, O_CLOEXEC) != 0) {
        offer.unanswered = std::string("cannot be asked: ") + std::strerror(errno);
        close(answer[0]);
        close(answer[1]);
        return offer;
    }
    std::fflush(nullptr);  // nothing buffered here is written twice (core has ended its threads)
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        close(said[0]);
        runProbe(requested, answer[1], said[1]);
    }
    const int forkError = errno;
    close(answer[1]);
    close(said[1]);
    if (child < 0) {
        close(answer[0]);
        close(said[0]);
        offer.unanswered = std::string("cannot be asked: no process can be started for it (") +
                           std::strerror(forkError) + ")";
        return offer;
    }

    std::string reply, driver;
    pollfd fds[2] = {{answer[0], POLLIN, 0}, {said[0], POLLIN, 0}};
    const double deadline = now() + kProbeDeadline;
    bool answered = false, late = false;
    while (!answered && !pendingSignal()) {
        const double left = deadline - now();
        if (left <= 0) {
            late = true;
            break;
        }
        const int ready = poll(fds, 2, static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (!fds[i].revents) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                std::string& into = i == 0 ? reply : driver;
                if (into.size() < 65536) into.append(buffer, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;  // poll skips it from now on
                if (i == 0) answered = true;
            }
        }
    }
    close(answer[0]);
    close(said[0]);
    // Its answer given, or its time up: either way it has nothing more to do.
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    if (answered && decodeOffer(reply, offer)) return offer;
    offer = GlOffer{};
    if (pendingSignal())
        offer.unanswered = "was not asked: the program is ending";
    else if (late)
        offer.unanswered = "gave no answer within " + std::to_string(static_cast<int>(kProbeDeadline)) + " s";
    else
        offer.unanswered = "cannot be asked: its probe " + howItEnded(status);
    const std::string line = lastLine(driver);
    if (!line.empty()) offer.unanswered += " (" + line + ")";
    return offer;
}

#endif

}  // namespace kit::desktop
