// How many cores this process may use: the smaller of its CPU affinity (so `taskset` counts)
// and its CPU quota (a container's cgroup `cpu.max`, or cgroup v1's `cpu.cfs_quota_us` over
// `cpu.cfs_period_us`), the quota rounded up, as current language runtimes count them. A
// quota set on a cgroup above the process's own binds it too, so the tightest on the way up
// to the hierarchy's mount counts. At least 1.
//
// The reading of the files is apart from the files themselves, so that every layout is tried
// in a test on any machine.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kit::desktop {

// Cores a quota allows, rounded up; 0 for no quota ("max", -1), nullopt for text that is
// neither.
std::optional<int> quotaCoresV2(const std::string& cpuMax);  // "QUOTA PERIOD" or "max PERIOD"
std::optional<int> quotaCoresV1(const std::string& quotaUs, const std::string& periodUs);

// A file's contents, or nullopt where it cannot be read.
using ReadFile = std::function<std::optional<std::string>(const std::string& path)>;

// The tightest quota on the process's cgroups, in cores; 0 for none found. From the
// process's /proc/self/cgroup and /proc/self/mountinfo, and whatever `read` gives for the
// cgroup files below the mounts they name.
int quotaCores(const std::string& procSelfCgroup, const std::string& mountInfo, const ReadFile& read);

// The affinity's count, held to the quota where there is one; at least 1.
int coresWithin(int affinity, int quota);

// This process's, from the real files; where there are none (macOS), the CPUs the system has.
int coresAvailable();

}  // namespace kit::desktop
