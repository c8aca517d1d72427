// The desktop's band pool: its threads never take a termination signal, it is as wide as the
// cores the process may use, and one thread starts none (as the process's task list shows).
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/band_pool.h"
#include "desktop/cores.h"
#include "desktop/signals.h"

namespace {

// True only if the mask holds all five signals; one that is missing is enough to make it false.
bool blocksTerminationSignals(const sigset_t& mask) {
    for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGABRT})
        if (!sigismember(&mask, s)) return false;
    return true;
}

// As many bands as threads, each held until all have started: so each thread runs exactly
// one, and each reports its own signal mask.
TEST(BandPool, WorkerThreadsBlockTerminationSignalsAndTheCallerKeepsItsMask) {
    const int threads = 4;
    const std::unique_ptr<kit::BandPool> made = kit::desktop::makeBandPool(threads);
    kit::BandPool& pool = *made;
    sigset_t callerMask;
    // With a null new set the call changes nothing and only copies out the current mask, so the
    // first argument has no effect here.
    pthread_sigmask(SIG_BLOCK, nullptr, &callerMask);
    EXPECT_FALSE(sigismember(&callerMask, SIGINT))
        << "making the pool must leave the caller's mask as it was";

    // Guards both started and seen, which the bands change from several threads at once.
    std::mutex m;
    std::condition_variable allStarted;
    int started = 0;
    std::vector<std::pair<std::thread::id, bool>> seen;
    const auto caller = std::this_thread::get_id();
    pool.forEachBand(threads, [&](int) {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        std::unique_lock<std::mutex> lock(m);
        seen.push_back({std::this_thread::get_id(), blocksTerminationSignals(mask)});
        if (++started == threads) allStarted.notify_all();
        // The wait gives up the lock, so the other bands can get in and count themselves. Without
        // it a quick thread could finish its band and take a second, leaving another thread
        // unseen. The limit of 20 seconds turns a missing thread into a failure instead of a hang.
        EXPECT_TRUE(allStarted.wait_for(lock, std::chrono::seconds(20), [&] { return started == threads; }))
            << "every thread of the pool should take a band";
    });
    ASSERT_EQ(seen.size(), size_t(threads));
    int workers = 0;
    for (const auto& [id, blocked] : seen) {
        if (id == caller) {
            EXPECT_FALSE(blocked) << "the caller's thread runs bands with its own mask";
        } else {
            ++workers;
            EXPECT_TRUE(blocked) << "a worker thread accepts termination signals";
        }
    }
    // The caller takes one of the 4 bands itself, which leaves 3 for the workers.
    EXPECT_EQ(workers, threads - 1);
}

TEST(BandPool, CoresAvailableFollowsTheAffinity) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(kit::desktop::coresAvailable(), CPU_COUNT(&all));
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one core: nothing narrower to try";
    cpu_set_t two;
    CPU_ZERO(&two);
    // Takes the two lowest cores the process is allowed, which need not be 0 and 1: an affinity of
    // {2, 5, 7} gives {2, 5}.
    for (int c = 0, added = 0; c < CPU_SETSIZE && added < 2; ++c)
        if (CPU_ISSET(c, &all)) CPU_SET(c, &two), ++added;
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    // Kept in a variable so that the full affinity is back in place before the result is judged.
    const int narrowed = kit::desktop::coresAvailable();
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(narrowed, 2);
}

// The kernel keeps one directory in /proc/self/task for each live thread, so counting the entries
// counts the threads.
int threadsOfThisProcess() {
    int n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST(BandPool, OneThreadStartsNoThreadAndRunsBandsOnTheCaller) {
    // Counted before the pool is made, so threads the process already has do not matter, only a
    // change in their number.
    const int before = threadsOfThisProcess();
    kit::BandPool pool(1);
    EXPECT_EQ(pool.threads(), 1);
    EXPECT_EQ(threadsOfThisProcess(), before);
    // Needs no lock, since each band is expected on the calling thread, one after the other and in
    // rising order.
    std::vector<int> order;
    const auto caller = std::this_thread::get_id();
    pool.forEachBand(5, [&](int band) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        order.push_back(band);
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
