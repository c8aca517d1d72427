// present_wl.cpp: CPU frames to a Wayland surface through wl_shm. See present_wl.h.
#include "desktop/present_wl.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "desktop/native.h"

namespace kit::wl {

namespace {

// A limit per size, not overall: frame() counts only buffers of the size asked for, so after a
// resize old ones the compositor still holds exist beside them.
constexpr int kMostBuffers = 3;

struct Globals {
    wl_shm* shm = nullptr;
    wl_event_queue* queue = nullptr;
};

// Runs inside open()'s roundtrip, once per global announced; the first wl_shm is bound, at version
// 1, and any later one is ignored.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* g = static_cast<Globals*>(data);
    if (!g->shm && std::strcmp(interface, wl_shm_interface.name) == 0)
        g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
// libwayland aborts on an event whose listener entry is null, so this stays even though it does
// nothing.
void globalGone(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {global, globalGone};

}  // namespace

bool Presenter::open(GLFWwindow* window, std::string& whyNot) {
    close();
    display_ = desktop::waylandDisplay();
    wl_surface* surface = desktop::waylandSurface(window);
    if (!display_ || !surface) {
        whyNot = "not a Wayland window";
        display_ = nullptr;
        return false;
    }
    clock_.open(display_, surface);
    // The compositor's wl_shm, bound on the kit's queue, so that its buffers' releases are read
    // there and not by GLFW.
    Globals g;
    // New proxies inherit the queue of the object that makes them. Setting it on a wrapper puts
    // the registry on the kit's queue from birth, and wl_shm, pools and buffers after it, while
    // the display's own queue stays as GLFW uses it.
    auto* on = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(on), clock_.queue());
    wl_registry* registry = wl_display_get_registry(on);
    wl_proxy_wrapper_destroy(on);
    wl_registry_add_listener(registry, &kRegistry, &g);
    wl_display_roundtrip_queue(display_, clock_.queue());
    // The listener's data is g, on this stack, so the registry must be gone before open() returns.
    wl_registry_destroy(registry);
    if (!g.shm) {
        whyNot = "the compositor offers no shared memory (wl_shm)";
        clock_.close();
        display_ = nullptr;
        return false;
    }
    shm_ = g.shm;
    surface_ = surface;
    return true;
}

void Presenter::close() {
    // Buffers and wl_shm have their events on clock_'s queue, so they are destroyed before
    // clock_.close().
    for (auto& b : buffers_) destroy(*b);
    buffers_.clear();
    drawn_ = waiting_ = nullptr;
    spare_ = {};
    if (shm_) wl_shm_destroy(shm_);
    shm_ = nullptr;
    clock_.close();
    if (display_) wl_display_flush(display_);
    surface_ = nullptr;
    display_ = nullptr;
}

void Presenter::released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

Presenter::Buffer* Presenter::makeBuffer(int width, int height) {
    auto b = std::make_unique<Buffer>();
    b->owner = this;
    b->width = width;
    b->height = height;
    b->bytes = size_t(width) * height * 4;
    const int fd = memfd_create("kit-frame", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* at = MAP_FAILED;
    if (ftruncate(fd, off_t(b->bytes)) == 0)
        at = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    b->pixels = static_cast<uint32_t*>(at);
    // libwayland duplicates the descriptor as it queues the request, so ours can be closed below
    // before anything is flushed.
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int32_t(b->bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory
    ::close(fd);
    static const wl_buffer_listener listener = {released};
    // The listener keeps this raw address. It holds while buffers_ grows or erases, since the
    // vector moves only the unique_ptrs.
    wl_buffer_add_listener(b->buffer, &listener, b.get());
    buffers_.push_back(std::move(b));
    return buffers_.back().get();
}

void Presenter::destroy(Buffer& b) {
    if (b.buffer) wl_buffer_destroy(b.buffer);
    if (b.pixels) munmap(b.pixels, b.bytes);
    b.buffer = nullptr;
    b.pixels = nullptr;
}

uint32_t* Presenter::frame(Size size, int& stride) {
    if (!surface_ || size.width <= 0 || size.height <= 0) return nullptr;
    clock_.takeArrived();  // releases
    // Buffers of another size go once the compositor is done with them.
    for (size_t i = 0; i < buffers_.size();) {
        Buffer& b = *buffers_[i];
        if ((b.width != size.width || b.height != size.height) && !b.busy) {
            // A waiting image of the old size is dropped unshown; otherwise waiting_ would dangle
            // after the erase.
            if (waiting_ == &b) waiting_ = nullptr;
            destroy(b);
            buffers_.erase(buffers_.begin() + long(i));
        } else {
            ++i;
        }
    }
    drawn_ = nullptr;
    int ofSize = 0;
    for (auto& b : buffers_) {
        if (b->width != size.width || b->height != size.height) continue;
        // With A free and B waiting, A is taken first and B then replaces it; with B first, A is
        // passed over because drawn_ is already set.
        ++ofSize;
        // The image waiting for its commit is drawn over: this frame takes its place.
        if (!b->busy && (!drawn_ || b.get() == waiting_)) drawn_ = b.get();
    }
    // Three busy buffers leave drawn_ null, as does a failed makeBuffer(); both fall through to
    // spare_, and present() then does nothing.
    if (!drawn_ && ofSize < kMostBuffers) drawn_ = makeBuffer(size.width, size.height);
    stride = size.width;
    if (drawn_) return drawn_->pixels;
    // Every buffer the compositor's: this frame is drawn and not shown.
    try {
        spare_.resize(size_t(size.width) * size.height);
    } catch (const std::bad_alloc&) {
        spare_ = {};
        return nullptr;
    }
    return spare_.data();
}

void Presenter::commit(Buffer& b) {
    wl_surface_attach(surface_, b.buffer, 0, 0);
    // Buffer damage is in buffer pixels. The older request counts in surface units, which differ
    // under output scale, so it covers everything instead.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface_, 0, 0, b.width, b.height);
    else
        wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
    // A frame callback request takes effect with the next commit, so it has to precede it.
    clock_.ask();
    wl_surface_commit(surface_);
    wl_display_flush(display_);
    b.busy = true;
}

void Presenter::present() {
    if (!surface_ || !drawn_) return;
    waiting_ = drawn_;
    // Cleared so that a second present() without a new frame() changes nothing.
    drawn_ = nullptr;
    showDue();
}

void Presenter::showDue() {
    if (!waiting_ || !clock_.due()) return;
    commit(*waiting_);
    waiting_ = nullptr;
}

}  // namespace kit::wl

namespace kit::wl {

void Presenter::showDueUntil(double deadline) {
    if (!waiting_) return;
    // If the deadline passes first, showDue() finds nothing due and the image stays waiting for a
    // later call.
    clock_.waitUntil(deadline);
    showDue();
}

}  // namespace kit::wl
