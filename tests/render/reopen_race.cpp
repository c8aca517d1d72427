// reopen_race: a CPU window and then a GPU window, in each of many processes at once, each
// of which must get its GL. The GPU window's probe forks just after the CPU window started
// its threads; a child forked while one of them held a lock (a sanitizer's allocator does
// not survive that) never answers, and the window falls back to the CPU. A race that one
// process in twenty or thirty lost, with fifteen cores and three processes to a core, so it
// is run in many, in waves of three to a core.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/run.h"

namespace {

constexpr int kProcesses = 144;

int coresHere() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
}

int reopen() {
    std::string whyNot;
    if (!kit::openWindow(kit::systemPlatform(), {1024, 768}, false, kit::DrawPath::Cpu, whyNot)) {
        std::fprintf(stderr, "reopen_race: %s\n", whyNot.c_str());
        return 2;
    }
    if (!kit::openWindow(kit::systemPlatform(), {1024, 768}, false, kit::DrawPath::Gpu, whyNot)) {
        std::fprintf(stderr, "reopen_race: %s\n", whyNot.c_str());
        return 2;
    }
    const bool gpu = kit::drawPath() == kit::DrawPath::Gpu;
    kit::closeWindow();
    return gpu ? 0 : 1;
}

}  // namespace

int main() {
    // Forked before anything has started a thread here, so each copy starts clean.
    const int wave = 3 * coresHere();
    int started = 0, fellBack = 0, failed = 0;
    for (int first = 0; first < kProcesses; first += wave) {
        std::vector<pid_t> children;
        for (int i = first; i < std::min(first + wave, kProcesses); ++i) {
            const pid_t child = fork();
            if (child == 0) _exit(reopen());
            if (child > 0) children.push_back(child);
        }
        started += int(children.size());
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
                ++fellBack;
            else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ++failed;
        }
    }
    std::printf("reopen_race: %d processes, %d fell back to the CPU, %d failed otherwise\n", started,
                fellBack, failed);
    return started == kProcesses && fellBack == 0 && failed == 0 ? 0 : 1;
}
