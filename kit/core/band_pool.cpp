#include "core/band_pool.h"

// KIT_NO_THREADS: a build without threads (a browser module without shared memory), as the
// build says.
//
// KIT_BAND_POOL_CALLER_SPINS: where the caller's thread may not sleep (a browser's main thread:
// Emscripten would spin inside the wait anyway, and warn that blocking there is dangerous), it
// waits for the last bands by watching the count of workers still at them.
#ifndef KIT_BAND_POOL_CALLER_SPINS
#define KIT_BAND_POOL_CALLER_SPINS 0
#endif

#if !defined(KIT_NO_THREADS)
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#endif

namespace kit {

#if !defined(KIT_NO_THREADS)

struct BandPool::Workers {
    std::mutex mutex;
    std::condition_variable wake, finished;
    std::vector<std::thread> threads;
    bool stopping = false;
    unsigned generation = 0;      // one more for every run that wakes the workers
    std::atomic<int> pending{0};  // workers yet to finish the current run

    // The current run, written before its generation is announced.
    void (*work)(void*, int) = nullptr;
    void* context = nullptr;
    int count = 0;
    std::atomic<int> next{0};

    void takeBands() {
        for (int band; (band = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(context, band);
    }

    void serve() {
        unsigned seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping || generation != seen; });
                if (stopping) return;
                seen = generation;
            }
            takeBands();
            std::lock_guard<std::mutex> lock(mutex);
            if (pending.fetch_sub(1, std::memory_order_acq_rel) == 1) finished.notify_one();
        }
    }
};

BandPool::BandPool(int threads, const AroundStart& aroundStart) : workers_(std::make_unique<Workers>()) {
    if (threads <= 1) return;
    const auto start = [&] {
        try {
            for (int k = 1; k < threads; ++k)
                workers_->threads.emplace_back([w = workers_.get()] { w->serve(); });
        } catch (const std::system_error&) {
            // Out of threads: run with those there are.
        }
    };
    if (aroundStart)
        aroundStart(start);
    else
        start();
}

BandPool::~BandPool() {
    {
        std::lock_guard<std::mutex> lock(workers_->mutex);
        workers_->stopping = true;
    }
    workers_->wake.notify_all();
    for (std::thread& t : workers_->threads) t.join();
}

int BandPool::threads() const { return 1 + static_cast<int>(workers_->threads.size()); }

void BandPool::run(int count, void (*work)(void*, int), void* context) {
    Workers& w = *workers_;
    if (w.threads.empty() || count <= 1) {
        for (int band = 0; band < count; ++band) work(context, band);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.work = work;
        w.context = context;
        w.count = count;
        w.next.store(0, std::memory_order_relaxed);
        w.pending.store(static_cast<int>(w.threads.size()), std::memory_order_relaxed);
        ++w.generation;
    }
    w.wake.notify_all();
    w.takeBands();
#if KIT_BAND_POOL_CALLER_SPINS
    while (w.pending.load(std::memory_order_acquire) != 0) {
    }
#else
    std::unique_lock<std::mutex> lock(w.mutex);
    w.finished.wait(lock, [&] { return w.pending.load(std::memory_order_relaxed) == 0; });
#endif
}

#else  // no threads in this build

struct BandPool::Workers {};

BandPool::BandPool(int, const AroundStart&) {}
BandPool::~BandPool() = default;
int BandPool::threads() const { return 1; }

void BandPool::run(int count, void (*work)(void*, int), void* context) {
    for (int band = 0; band < count; ++band) work(context, band);
}

#endif

}  // namespace kit
