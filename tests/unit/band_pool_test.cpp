// The band pool on any platform: every band of a frame runs once, whatever the count.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/band_pool.h"

namespace {

TEST(BandPool, EveryBandRunsOnceWhateverTheCount) {
    kit::BandPool pool(4);
    EXPECT_EQ(pool.threads(), 4);
    for (int count : {0, 1, 3, 4, 5, 24, 1000}) {
        for (int repeat = 0; repeat < 20; ++repeat) {
            std::vector<std::atomic<int>> runs(size_t(std::max(count, 1)));
            pool.forEachBand(count, [&](int band) { runs[size_t(band)].fetch_add(1); });
            for (int b = 0; b < count; ++b)
                ASSERT_EQ(runs[size_t(b)].load(), 1) << "band " << b << " of " << count;
        }
    }
}

}  // namespace
