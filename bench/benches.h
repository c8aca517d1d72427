// The benchmarks main runs, one file each.
#pragma once

namespace offscreen {
class Target;
}

namespace bench {

struct CpuTarget;
struct RendererRow;

// renderers_bench.cpp: every renderer on the sketch's frames, side by side, with the blend
// limit beside each row; what the CPU renderer's targets are read from.
struct RendererTargets {
    double cpuMedian = 0, cpuP95 = 0, cpuOverFloor = 0, coverageOverCpu = 0, cpuOverCoverage = 0,
           cpuCpuMs = 0, presentMedian = 0;
};
RendererTargets benchRenderers(int n, double budgetMs, offscreen::Target& single, offscreen::Target& multi,
                               CpuTarget& cpu);

// limit_bench.cpp: the rasterizer alone at 1 and 2 threads against the blend limit at the
// same thread counts; prints its table and the targets against the limit.
void benchAgainstLimit(const int* counts, int countCount, double budgetMs);

void benchContactRule();                                       // contact_bench.cpp
void benchMemory(CpuTarget& cpu);                              // memory_bench.cpp
void benchAllocations(CpuTarget& cpu, offscreen::Target& gl);  // allocations_bench.cpp

}  // namespace bench
