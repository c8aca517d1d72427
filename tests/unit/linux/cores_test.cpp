// The cores the desktop may use: the quota files of cgroup v1 and v2 as the kernel writes
// them and as they go wrong, the process's cgroup found through /proc/self/cgroup and the
// mounts, the tightest quota on the way up, and a real cgroup v1 quota where this machine
// lets the test make one.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "desktop/cores.h"

namespace {

using kit::desktop::quotaCoresV1;
using kit::desktop::quotaCoresV2;

// The text is a quota and a period in microseconds, and the result is their ratio rounded up:
// 150000 over 100000 is 1.5 and gives 2, while 50000 gives 1. The word max gives 0, which stands
// for no quota, whereas nullopt means the text could not be used. A period of 0 is refused even
// beside max, and so is anything after the second number except a newline, which may also be
// absent.
TEST(CpuQuota, CgroupV2CpuMax) {
    const struct {
        const char* text;
        std::optional<int> cores;
    } cases[] = {
        {"max 100000\n", 0},
        {"100000 100000\n", 1},
        {"150000 100000\n", 2},
        {"200000 100000", 2},
        {"50000 100000\n", 1},
        {"1000 1000\n", 1},
        {"6400000 100000\n", 64},
        {"max 0\n", std::nullopt},
        {"100000 0\n", std::nullopt},
        {"-5 100000\n", std::nullopt},
        {"", std::nullopt},
        {"max", std::nullopt},
        {"lots 100000\n", std::nullopt},
        {"100000 100000 7\n", std::nullopt},
        {"100000x 100000\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(quotaCoresV2(c.text), c.cores) << "'" << c.text << "'";
}

// Version 1 keeps the two numbers in separate files and writes -1 for no quota, which gives 0
// here. Other quotas below 1, such as 0 and -2, are refused. Rounding is upwards again: 250000
// over 100000 is 2.5 and gives 3, and 1000 gives 1, not 0.
TEST(CpuQuota, CgroupV1QuotaOverPeriod) {
    const struct {
        const char *quota, *period;
        std::optional<int> cores;
    } cases[] = {
        {"-1\n", "100000\n", 0},
        {"100000\n", "100000\n", 1},
        {"250000\n", "100000\n", 3},
        {"1000\n", "100000\n", 1},
        {"0\n", "100000\n", std::nullopt},
        {"100000\n", "0\n", std::nullopt},
        {"-2\n", "100000\n", std::nullopt},
        {"", "100000\n", std::nullopt},
        {"100000\n", "", std::nullopt},
        {"ten\n", "100000\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quotaCoresV1(c.quota, c.period), c.cores)
            << "'" << c.quota << "' over '" << c.period << "'";
}

// A machine's /proc/self/cgroup, /proc/self/mountinfo and cgroup files, as text.
struct Machine {
    // Printed when the case fails, to tell which machine it was.
    const char* what;
    std::string cgroup, mounts;
    // Full path to contents; a path that is not here reads as a file that cannot be opened.
    std::map<std::string, std::string> files;
    // The whole cores expected from quotaCores, 0 where no quota applies.
    int quota;
};

// In a mountinfo line the fourth field is the root of the mount within its file system and the
// fifth is where it is mounted; the type follows the lone dash.
constexpr const char* kV2Mount = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
// The cpu hierarchy is told from the memory one by the controllers in the last field. The tmpfs
// line shares the path prefix but is no cgroup mount.
constexpr const char* kV1Mounts =
    "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
    "34 32 0:31 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

// The cgroup's path has the mount's root taken off before it is joined to the mount point:
// /docker/abc/worker under the root /docker/abc is read at /sys/fs/cgroup/worker. Every level up
// to the mount point counts and the smallest quota wins, so a child with 8 under a parent with 2
// gets 2. Levels that are unlimited, missing or garbled set no limit, and if none is left the
// answer is 0.
TEST(CpuQuota, TheProcessCgroupsTightestQuota) {
    const Machine machines[] = {
        {"v2, a quota of 1.5 on its own cgroup",
         "0::/user.slice/app.scope\n",
         kV2Mount,
         {{"/sys/fs/cgroup/user.slice/app.scope/cpu.max", "150000 100000\n"},
          {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
         2},
        {"v2, no quota anywhere",
         "0::/user.slice/app.scope\n",
         kV2Mount,
         {{"/sys/fs/cgroup/user.slice/app.scope/cpu.max", "max 100000\n"},
          {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
         0},
        {"v2, nested: the parent's quota of 2 binds a child with 8",
         "0::/kubepods/pod1/ctr\n",
         kV2Mount,
         {{"/sys/fs/cgroup/kubepods/pod1/ctr/cpu.max", "800000 100000\n"},
          {"/sys/fs/cgroup/kubepods/pod1/cpu.max", "200000 100000\n"},
          {"/sys/fs/cgroup/kubepods/cpu.max", "max 100000\n"}},
         2},
        {"v2 in a container: the mount's root is the process's cgroup",
         "0::/\n",
         "40 30 0:26 /docker/abc /sys/fs/cgroup ro,nosuid - cgroup2 cgroup2 rw\n",
         {{"/sys/fs/cgroup/cpu.max", "100000 100000\n"}},
         1},
        {"v2, a cgroup namespace's path below the mount's root",
         "0::/docker/abc/worker\n",
         "40 30 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
         {{"/sys/fs/cgroup/worker/cpu.max", "300000 100000\n"}, {"/sys/fs/cgroup/cpu.max", "max 100000\n"}},
         3},
        {"v2, garbage in the file", "0::/a\n", kV2Mount, {{"/sys/fs/cgroup/a/cpu.max", "what\n"}}, 0},
        {"v2, the files unreadable", "0::/a\n", kV2Mount, {}, 0},
        {"v1, cpu with cpuacct",
         "12:memory:/box\n4:cpu,cpuacct:/box\n0::/\n",
         kV1Mounts,
         {{"/sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_quota_us", "100000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_period_us", "100000\n"}},
         1},
        {"v1, nested, the parent's the tighter",
         "4:cpu,cpuacct:/outer/inner\n",
         kV1Mounts,
         {{"/sys/fs/cgroup/cpu,cpuacct/outer/inner/cpu.cfs_quota_us", "-1\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/outer/inner/cpu.cfs_period_us", "100000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/outer/cpu.cfs_quota_us", "350000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/outer/cpu.cfs_period_us", "100000\n"}},
         4},
        {"v1, no quota",
         "4:cpu,cpuacct:/\n",
         kV1Mounts,
         {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
         0},
        {"v1, the cpu hierarchy not mounted",
         "4:cpu,cpuacct:/box\n",
         "34 32 0:31 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n",
         {{"/sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_quota_us", "100000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_period_us", "100000\n"}},
         0},
        {"v1 and v2 both: the tighter",
         "4:cpu:/box\n0::/box\n",
         std::string(kV2Mount) + "33 32 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n",
         {{"/sys/fs/cgroup/box/cpu.max", "500000 100000\n"},
          {"/sys/fs/cgroup/cpu/box/cpu.cfs_quota_us", "200000\n"},
          {"/sys/fs/cgroup/cpu/box/cpu.cfs_period_us", "100000\n"}},
         2},
        {"garbage for /proc", "nonsense\n", "nonsense too\n", {}, 0},
    };
    for (const Machine& m : machines) {
        // Stands in for the file system, so that no case depends on the cgroups of the machine
        // running the test.
        const auto read = [&](const std::string& path) -> std::optional<std::string> {
            const auto f = m.files.find(path);
            if (f == m.files.end()) return std::nullopt;
            return f->second;
        };
        EXPECT_EQ(kit::desktop::quotaCores(m.cgroup, m.mounts, read), m.quota) << m.what;
    }
}

// The smaller of the two numbers wins, except that a quota of 0 sets no limit: 4 cores with quota
// 0 stay 4. The result is at least 1, even for an affinity of 0.
TEST(CpuQuota, TheAffinityHeldToTheQuota) {
    const struct {
        int affinity, quota, cores;
    } cases[] = {{3, 1, 1}, {64, 2, 2}, {2, 8, 2}, {4, 0, 4}, {0, 0, 1}, {15, 15, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(kit::desktop::coresWithin(c.affinity, c.quota), c.cores)
            << c.affinity << " within " << c.quota;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    // Text this short would otherwise sit in the stream's buffer, and a write the kernel refuses
    // would not show in the state returned below.
    out.flush();
    return bool(out);
}

// A child process moved into a cgroup v1 of its own with a quota of 1.5 cores counts 2 (or
// its affinity, if fewer); the cgroup goes once the child has.
TEST(CpuQuota, ARealCgroupV1Quota) {
    const std::string hierarchy = "/sys/fs/cgroup/cpu";
    struct stat st {};
    if (stat((hierarchy + "/cpu.cfs_quota_us").c_str(), &st) != 0)
        GTEST_SKIP() << "no cgroup v1 cpu hierarchy at " << hierarchy;
    // The process id keeps test runs going on at the same time from using the same directory.
    const std::string dir = hierarchy + "/sketch-cores-" + std::to_string(getpid());
    // Making a directory in this file system makes a cgroup, and the kernel fills it with the
    // control files written below.
    if (mkdir(dir.c_str(), 0755) != 0) GTEST_SKIP() << "cannot make a cgroup here (not root?)";
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // Taken before the fork; the child inherits the same affinity, so the number holds for it too.
    const int affinity = CPU_COUNT(&all);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const bool limited =
        writeFile(dir + "/cpu.cfs_period_us", "100000") && writeFile(dir + "/cpu.cfs_quota_us", "150000");
    // Where the quota could not be set there is no child, and -1 carries the test past the read
    // and the wait to the removal of the directory.
    const pid_t child = limited ? fork() : -1;
    if (child == 0) {
        close(pipeFds[0]);
        // Sent as it is if the child cannot join the cgroup, which the parent tells apart from a
        // real count.
        int cores = -1;
        // Writing its own id to cgroup.procs moves the child in. This has to come before
        // coresAvailable, which would otherwise count under the parent's cgroup.
        if (writeFile(dir + "/cgroup.procs", std::to_string(getpid())))
            cores = kit::desktop::coresAvailable();
        if (write(pipeFds[1], &cores, sizeof cores) != sizeof cores) _exit(2);
        // Leaves at once, without running the test program's exit handlers or flushing output
        // buffers copied from the parent.
        _exit(0);
    }
    // While the parent held this end open, the read below would never see the end of the pipe if
    // the child died without writing.
    close(pipeFds[1]);
    int cores = -2;
    const bool got = child > 0 && read(pipeFds[0], &cores, sizeof cores) == sizeof cores;
    close(pipeFds[0]);
    int status = 0;
    // The child has to be gone first, since the kernel will not remove a cgroup that still has a
    // process in it.
    if (child > 0) waitpid(child, &status, 0);
    // Done ahead of the assertions, because a failed ASSERT returns from the test and would leave
    // the directory behind.
    const bool removed = rmdir(dir.c_str()) == 0;
    ASSERT_TRUE(limited) << "could not set the quota of " << dir;
    ASSERT_TRUE(got) << "the child said nothing";
    EXPECT_TRUE(removed) << dir << " is left behind";
    ASSERT_NE(cores, -1) << "the child could not join " << dir;
    // The quota of 1.5 rounds up to 2, but a machine that allows the process a single core still
    // gives 1.
    EXPECT_EQ(cores, std::min(affinity, 2));
}

}  // namespace
