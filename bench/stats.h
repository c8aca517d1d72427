// Clocks and the summaries the benchmarks print: medians and 95th percentiles of frames.
#pragma once

#include <cstddef>
#include <vector>

namespace bench {

double wallMs();
double cpuMs();  // the whole process: llvmpipe's and the band pool's threads included

struct Sample {
    double wall, cpu, present;  // present: the CPU frame's own, within wall
};

struct Stats {
    double median = 0, p95 = 0, cpuMedian = 0, presentMedian = 0, presentP95 = 0;
    size_t frames = 0;
};

// p = 50 is the median (the mean of the middle two of an even count); otherwise nearest rank.
double percentile(std::vector<double> v, double p);
Stats summarise(const std::vector<Sample>& s);

}  // namespace bench
