#include "desktop/cores.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace kit::desktop {

namespace {

// A whole number and nothing else but surrounding blanks.
std::optional<long long> number(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
    if (!*p) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (errno || end == p) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\n') ++end;
    if (*end) return std::nullopt;
    return v;
}

std::optional<int> cores(long long quota, long long period) {
    if (period <= 0) return std::nullopt;
    if (quota <= 0) return quota == -1 ? std::optional<int>(0) : std::nullopt;
    return static_cast<int>(std::min<long long>((quota + period - 1) / period, 1 << 20));
}

std::vector<std::string> split(const std::string& line, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, by)) parts.push_back(part);
    if (!line.empty() && line.back() == by) parts.emplace_back();
    return parts;
}

// Where a hierarchy is mounted, and which cgroup its root is (a container's own, often).
struct Mount {
    std::string root, point;
};

// mountinfo lines: ID PARENT MAJ:MIN ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER
// cgroup v2 is type cgroup2; a v1 hierarchy with the cpu controller has "cpu" among its
// super options.
std::optional<Mount> findMount(const std::string& mountInfo, bool v2) {
    std::istringstream in(mountInfo);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        const auto dash = std::find(f.begin(), f.end(), "-");
        if (f.size() < 5 || dash == f.end() || f.end() - dash < 4) continue;
        const std::string& type = dash[1];
        if (v2 ? type != "cgroup2" : type != "cgroup") continue;
        if (!v2) {
            const std::vector<std::string> options = split(dash[3], ',');
            if (std::find(options.begin(), options.end(), "cpu") == options.end()) continue;
        }
        return Mount{f[3], f[4]};
    }
    return std::nullopt;
}

// The process's cgroup in a hierarchy: v2's line is "0::PATH", v1's "N:CONTROLLERS:PATH"
// with cpu among the controllers.
std::optional<std::string> cgroupPath(const std::string& procSelfCgroup, bool v2) {
    std::istringstream in(procSelfCgroup);
    for (std::string line; std::getline(in, line);) {
        const size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
        if (v2) {
            if (line.compare(0, a, "0") == 0 && controllers.empty()) return path;
        } else {
            const std::vector<std::string> list = split(controllers, ',');
            if (std::find(list.begin(), list.end(), "cpu") != list.end()) return path;
        }
    }
    return std::nullopt;
}

// The directories from the process's cgroup up to the mount's, deepest first. A path below
// the mount's root is relative to it; one outside it (the cgroup namespace's view differs)
// leaves only the mount itself to read.
std::vector<std::string> directoriesUp(const Mount& mount, const std::string& path) {
    std::string relative;
    const std::string root = mount.root == "/" ? "" : mount.root;
    if (path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/'))
        relative = path.substr(root.size());
    std::vector<std::string> dirs;
    while (!relative.empty() && relative != "/") {
        dirs.push_back(mount.point + relative);
        relative.erase(relative.rfind('/'));
    }
    dirs.push_back(mount.point);
    return dirs;
}

// The tightest of the quotas found; 0 where none.
int tightest(const std::vector<int>& quotas) {
    int best = 0;
    for (int q : quotas)
        if (q > 0 && (best == 0 || q < best)) best = q;
    return best;
}

}  // namespace

std::optional<int> quotaCoresV2(const std::string& cpuMax) {
    const size_t space = cpuMax.find_first_of(" \t");
    if (space == std::string::npos) return std::nullopt;
    const std::string quota = cpuMax.substr(0, space);
    const std::optional<long long> period = number(cpuMax.substr(space));
    if (!period) return std::nullopt;
    if (quota == "max") return *period > 0 ? std::optional<int>(0) : std::nullopt;
    const std::optional<long long> q = number(quota);
    if (!q || *q <= 0) return std::nullopt;
    return cores(*q, *period);
}

std::optional<int> quotaCoresV1(const std::string& quotaUs, const std::string& periodUs) {
    const std::optional<long long> quota = number(quotaUs), period = number(periodUs);
    if (!quota || !period) return std::nullopt;
    return cores(*quota, *period);
}

int quotaCores(const std::string& procSelfCgroup, const std::string& mountInfo, const ReadFile& read) {
    std::vector<int> quotas;
    const std::optional<Mount> v2 = findMount(mountInfo, true);
    const std::optional<std::string> v2Path = cgroupPath(procSelfCgroup, true);
    if (v2 && v2Path)
        for (const std::string& dir : directoriesUp(*v2, *v2Path))
            if (const auto text = read(dir + "/cpu.max"))
                if (const auto q = quotaCoresV2(*text)) quotas.push_back(*q);
    const std::optional<Mount> v1 = findMount(mountInfo, false);
    const std::optional<std::string> v1Path = cgroupPath(procSelfCgroup, false);
    if (v1 && v1Path)
        for (const std::string& dir : directoriesUp(*v1, *v1Path)) {
            const auto quota = read(dir + "/cpu.cfs_quota_us"), period = read(dir + "/cpu.cfs_period_us");
            if (quota && period)
                if (const auto q = quotaCoresV1(*quota, *period)) quotas.push_back(*q);
        }
    return tightest(quotas);
}

int coresWithin(int affinity, int quota) {
    const int n = quota > 0 ? std::min(affinity, quota) : affinity;
    return std::max(n, 1);
}

int coresAvailable() {
    int affinity = 0;
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) affinity = CPU_COUNT(&set);
#endif
    // Elsewhere (macOS) the CPUs the system gives a process, and no cgroup files to read.
    if (affinity <= 0) affinity = static_cast<int>(std::thread::hardware_concurrency());
    const ReadFile readFile = [](const std::string& path) -> std::optional<std::string> {
        std::ifstream in(path);
        if (!in) return std::nullopt;
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string cgroup = readFile("/proc/self/cgroup").value_or(""),
                      mounts = readFile("/proc/self/mountinfo").value_or("");
    return coresWithin(affinity, quotaCores(cgroup, mounts, readFile));
}

}  // namespace kit::desktop
