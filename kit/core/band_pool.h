// A small pool of threads that share out the bands of one frame: the caller hands it a
// count of bands and a function, every thread (the caller's included) takes the next band
// not yet taken, and run returns once all are done. The threads are made once and sleep
// between frames; none is made per frame.
//
// How many threads is the caller's to say (the desktop counts the cores it may use), and so
// is what they inherit: the caller may wrap their start, on its own thread, to set the signal
// mask they are made with, so that signals meant for the frame loop's thread never land on
// one of the pool's. With one thread, or where the build has no threads at all (a browser
// build without pthreads), the pool starts no thread and runs every band on the caller's.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

namespace kit {

class BandPool {
public:
    // Runs `startThreads` on the caller's thread; what it sets there (a signal mask), the
    // pool's threads are started with.
    using AroundStart = std::function<void(const std::function<void()>& startThreads)>;

    // `threads` counts the caller's own thread; fewer than one counts as one.
    explicit BandPool(int threads, const AroundStart& aroundStart = {});
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // Threads that run bands, the caller's included.
    int threads() const;

    // Calls work(context, band) once for each band in [0, count) and returns when every call
    // has returned. Calls run at the same time on different threads, in no set order. Not
    // to be called from inside a band, nor from two threads at once.
    void run(int count, void (*work)(void* context, int band), void* context);

    template <class Work>
    void forEachBand(int count, Work&& work) {
        using W = std::remove_reference_t<Work>;
        run(
            count, [](void* w, int band) { (*static_cast<W*>(w))(band); },
            const_cast<std::remove_const_t<W>*>(&work));
    }

private:
    struct Workers;
    std::unique_ptr<Workers> workers_;
};

}  // namespace kit
