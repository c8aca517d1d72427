/*
 * Reads the clocks in milliseconds and reduces a run of samples to medians and 95th percentiles,
 * ranking each measure separately, so the wall and CPU medians may come from different frames.
 */
#include "stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace bench {

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    if (p == 50) {
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    // For 10 samples at p = 95 this is ceil(9.5) = 10, the largest; p = 0 gives rank 0, which the
    // next line raises to 1.
    const size_t rank = size_t(std::ceil(p / 100 * v.size()));  // nearest rank
    return v[std::max<size_t>(rank, 1) - 1];
}

Stats summarise(const std::vector<Sample>& s) {
    std::vector<double> w, c, p;
    for (const Sample& x : s) {
        w.push_back(x.wall);
        c.push_back(x.cpu);
        p.push_back(x.present);
    }
    return {percentile(w, 50), percentile(w, 95), percentile(c, 50),
            percentile(p, 50), percentile(p, 95), s.size()};
}

}  // namespace bench
