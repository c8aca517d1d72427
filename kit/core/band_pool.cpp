#include "core/band_pool.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define KIT_BAND_POOL_THREADS 0
#else
#define KIT_BAND_POOL_THREADS 1
#endif

#if KIT_BAND_POOL_THREADS
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#endif

namespace kit {

#if KIT_BAND_POOL_THREADS

struct BandPool::Workers {
    std::mutex mutex;
    std::condition_variable wake, finished;
    std::vector<std::thread> threads;
    bool stopping = false;
    unsigned generation = 0;  // one more for every run that wakes the workers
    int pending = 0;          // workers yet to finish the current run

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
            if (--pending == 0) finished.notify_one();
        }
    }
};

BandPool::BandPool(int threads) : workers_(std::make_unique<Workers>()) {
    if (threads <= 1) return;
#ifndef KIT_BAND_POOL_NO_SIGNAL_MASK  // a platform without POSIX signals says so at build time
    // Threads inherit the mask of the thread that creates them.
    sigset_t termination, previous;
    sigemptyset(&termination);
    for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGABRT}) sigaddset(&termination, s);
    pthread_sigmask(SIG_BLOCK, &termination, &previous);
#endif
    try {
        for (int k = 1; k < threads; ++k)
            workers_->threads.emplace_back([w = workers_.get()] { w->serve(); });
    } catch (const std::system_error&) {
        // Out of threads: run with those there are.
    }
#ifndef KIT_BAND_POOL_NO_SIGNAL_MASK
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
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
        w.pending = static_cast<int>(w.threads.size());
        ++w.generation;
    }
    w.wake.notify_all();
    w.takeBands();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.finished.wait(lock, [&] { return w.pending == 0; });
}

int coresAvailable() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

#else  // no threads in this build

struct BandPool::Workers {};

BandPool::BandPool(int) {}
BandPool::~BandPool() = default;
int BandPool::threads() const { return 1; }

void BandPool::run(int count, void (*work)(void*, int), void* context) {
    for (int band = 0; band < count; ++band) work(context, band);
}

int coresAvailable() { return 1; }

#endif

}  // namespace kit
