// present_x11.cpp: CPU frames to an X11 window. See present_x11.h for the contract.
#include "desktop/present_x11.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <vector>

namespace kit::x11 {

namespace {

int nativeByteOrder() {
    const uint16_t one = 1;
    return *reinterpret_cast<const uint8_t*>(&one) ? LSBFirst : MSBFirst;
}

// Xlib's default handler ends the process; an attach that the server refuses (it is on
// another machine, or cannot see the segment) must only mean "no shared memory".
int trappedError = 0;
int trapError(Display*, XErrorEvent* e) {
    trappedError = e->error_code;
    return 0;
}

// Where a mask's lowest bit is and how many bits it has.
void maskShape(unsigned long mask, int& shift, int& bits) {
    shift = bits = 0;
    if (!mask) return;
    while (!(mask & 1)) mask >>= 1, ++shift;
    while (mask & 1) mask >>= 1, ++bits;
}

unsigned long toChannel(uint32_t value8, unsigned long mask) {
    int shift, bits;
    maskShape(mask, shift, bits);
    const unsigned long v = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return (v << shift) & mask;
}

}  // namespace

struct Presenter::State {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    bool shm = false;     // shared memory works with this server, as far as we know
    bool direct = false;  // the image's own memory is laid out as a frame, no conversion
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    std::vector<uint32_t> wire;    // the image's memory when it is not shared
    std::vector<uint32_t> pixels;  // the frame, where the image's layout is another
    int width = 0, height = 0, stride = 0;
    uint32_t* frame = nullptr;

    void destroyImage() {
        if (!image) return;
        if (shm) XShmDetach(display, &segment);
        image->data = nullptr;  // not XDestroyImage's to free
        XDestroyImage(image);
        image = nullptr;
        if (segment.shmaddr) shmdt(segment.shmaddr);
        segment = XShmSegmentInfo{};
        width = height = stride = 0;
        frame = nullptr;
    }

    bool makeSharedImage(int w, int h) {
        image = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &segment, w, h);
        if (!image) return false;
        segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * h, IPC_CREAT | 0600);
        if (segment.shmid >= 0) {
            void* at = shmat(segment.shmid, nullptr, 0);
            if (at != reinterpret_cast<void*>(-1)) segment.shmaddr = image->data = static_cast<char*>(at);
        }
        bool attached = false;
        if (segment.shmaddr) {
            segment.readOnly = False;
            trappedError = 0;
            XErrorHandler previous = XSetErrorHandler(trapError);
            attached = XShmAttach(display, &segment);
            XSync(display, False);
            XSetErrorHandler(previous);
            attached = attached && !trappedError;
        }
        // Marked for removal now, so it goes when both sides have detached, or exited.
        if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
        if (attached) return true;
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
        if (segment.shmaddr) shmdt(segment.shmaddr);
        segment = XShmSegmentInfo{};
        return false;
    }

    bool makeImage(int w, int h) {
        destroyImage();
        if (shm && !makeSharedImage(w, h)) shm = false;  // and stays off: the server said no once
        if (!shm) {
            image = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, w, h, 32, 0);
            if (!image) return false;
            // Our own memory in our own byte order: Xlib swaps on the way if the server's differs.
            image->byte_order = nativeByteOrder();
            XInitImage(image);
            wire.assign(size_t(image->bytes_per_line) / 4 * h, 0);
            image->data = reinterpret_cast<char*>(wire.data());
        }
        direct = visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff &&
                 image->bits_per_pixel == 32 && image->byte_order == nativeByteOrder();
        width = w;
        height = h;
        if (direct) {
            stride = image->bytes_per_line / 4;
            frame = reinterpret_cast<uint32_t*>(image->data);
        } else {
            stride = w;
            pixels.assign(size_t(w) * h, 0);
            frame = pixels.data();
        }
        return true;
    }

    void convert() {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = frame[size_t(y) * stride + x];
                XPutPixel(image, x, y,
                          toChannel(p >> 16 & 0xff, visual->red_mask) |
                              toChannel(p >> 8 & 0xff, visual->green_mask) |
                              toChannel(p & 0xff, visual->blue_mask));
            }
    }
};

Presenter::Presenter() = default;
Presenter::~Presenter() { close(); }

bool Presenter::open(GLFWwindow* window, std::string& whyNot, Transport transport) {
    close();
    auto s = std::make_unique<State>();
    s->display = glfwGetX11Display();
    s->window = glfwGetX11Window(window);
    if (!s->display || !s->window) {
        whyNot = "not an X11 window";
        return false;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(s->display, s->window, &attributes) ||
        attributes.visual->c_class != TrueColor) {
        whyNot = "the window's visual is not true colour";
        return false;
    }
    s->visual = attributes.visual;
    s->depth = attributes.depth;
    s->gc = XCreateGC(s->display, s->window, 0, nullptr);
    s->shm = transport == Transport::Auto && XShmQueryExtension(s->display);
    state_ = std::move(s);
    return true;
}

void Presenter::close() {
    if (!state_) return;
    state_->destroyImage();
    if (state_->gc) XFreeGC(state_->display, state_->gc);
    state_.reset();
}

uint32_t* Presenter::frame(int width, int height, int& stride) {
    if (!state_ || width <= 0 || height <= 0) return nullptr;
    State& s = *state_;
    if ((width != s.width || height != s.height) && !s.makeImage(width, height)) return nullptr;
    stride = s.stride;
    return s.frame;
}

const uint32_t* Presenter::lastFrame(int& width, int& height, int& stride) const {
    if (!state_ || !state_->frame) return nullptr;
    width = state_->width;
    height = state_->height;
    stride = state_->stride;
    return state_->frame;
}

void Presenter::present() {
    if (!state_ || !state_->image) return;
    State& s = *state_;
    if (!s.direct) s.convert();
    if (s.shm) {
        XShmPutImage(s.display, s.window, s.gc, s.image, 0, 0, 0, 0, s.width, s.height, False);
        XSync(s.display, False);  // the server has read the segment: the next frame may draw into it
    } else {
        XPutImage(s.display, s.window, s.gc, s.image, 0, 0, 0, 0, s.width, s.height);
        XFlush(s.display);
    }
}

bool Presenter::sharedMemory() const { return state_ && state_->shm; }

}  // namespace kit::x11
