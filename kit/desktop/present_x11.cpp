// present_x11.cpp: CPU frames to an X11 window. See present_x11.h for the contract.
#include "desktop/present_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <new>
#include <vector>

#include "desktop/native.h"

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

int defaultSegmentAllocator(size_t bytes) { return shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600); }

// One channel of the visual: where its bits are and how many. A frame's 8-bit value v
// becomes the top `bits` bits of v * 0x101, so 8 bits scale down by truncation and up to 10
// or 16 by repeating their high bits, and full intensity stays full.
struct Channel {
    int from = 0;  // the 8-bit value's place in a frame pixel
    int shift = 0, bits = 0;
    uint32_t of(uint32_t p) const {
        const uint32_t v = p >> from & 0xff;
        return bits ? (v * 0x101u) >> (16 - bits) << shift : 0;
    }
};

Channel channel(int from, unsigned long mask) {
    Channel c;
    c.from = from;
    if (!mask) return c;
    while (!(mask & 1)) mask >>= 1, ++c.shift;
    while (mask & 1) mask >>= 1, ++c.bits;
    return c;
}

// How a frame's pixels become the image's: the visual's channels, the image's pixel size and
// whether its bytes go the other way round from ours.
struct Layout {
    Channel red, green, blue;
    int bytes = 0;  // 1, 2 or 4 a pixel; 0: another layout, written pixel by pixel
    bool swap = false;
    uint32_t of(uint32_t p) const { return red.of(p) | green.of(p) | blue.of(p); }
};

template <class Pixel>
void convertRowScalar(const uint32_t* from, Pixel* to, int n, const Layout& l) {
    for (int x = 0; x < n; ++x) {
        Pixel v = static_cast<Pixel>(l.of(from[x]));
        if constexpr (sizeof(Pixel) == 2) v = l.swap ? __builtin_bswap16(v) : v;
        if constexpr (sizeof(Pixel) == 4) v = l.swap ? __builtin_bswap32(v) : v;
        to[x] = v;
    }
}

#if defined(__SSE2__)
struct ChannelSse {
    __m128i down, scaled, up;
    explicit ChannelSse(const Channel& c)
        : down(_mm_cvtsi32_si128(c.from)),
          scaled(_mm_cvtsi32_si128(16 - c.bits)),
          up(_mm_cvtsi32_si128(c.shift)) {}
};

// Four frame pixels to four pixels of the visual, in 32-bit lanes.
inline __m128i convert4(__m128i p, const ChannelSse (&c)[3], const bool (&present)[3]) {
    const __m128i low = _mm_set1_epi32(0xff);
    __m128i out = _mm_setzero_si128();
    for (int k = 0; k < 3; ++k) {
        if (!present[k]) continue;
        const __m128i v = _mm_and_si128(_mm_srl_epi32(p, c[k].down), low);
        const __m128i wide = _mm_or_si128(v, _mm_slli_epi32(v, 8));
        out = _mm_or_si128(out, _mm_sll_epi32(_mm_srl_epi32(wide, c[k].scaled), c[k].up));
    }
    return out;
}
#endif

// One row of the frame into one row of the image, in the image's byte order.
void convertRow(const uint32_t* from, void* row, int n, const Layout& l) {
    int x = 0;
#if defined(__SSE2__)
    if (!l.swap && (l.bytes == 2 || l.bytes == 4)) {
        const ChannelSse c[3] = {ChannelSse(l.red), ChannelSse(l.green), ChannelSse(l.blue)};
        const bool present[3] = {l.red.bits > 0, l.green.bits > 0, l.blue.bits > 0};
        if (l.bytes == 4) {
            uint32_t* to = static_cast<uint32_t*>(row);
            for (; x + 4 <= n; x += 4) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), convert4(p, c, present));
            }
            convertRowScalar(from + x, to + x, n - x, l);
        } else {
            uint16_t* to = static_cast<uint16_t*>(row);
            // packs saturates to signed 16 bits: offset into its range and back.
            const __m128i offset32 = _mm_set1_epi32(0x8000), offset16 = _mm_set1_epi16(-0x8000);
            for (; x + 8 <= n; x += 8) {
                const __m128i a =
                    convert4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), c, present);
                const __m128i b =
                    convert4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x + 4)), c, present);
                const __m128i packed =
                    _mm_packs_epi32(_mm_sub_epi32(a, offset32), _mm_sub_epi32(b, offset32));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_xor_si128(packed, offset16));
            }
            convertRowScalar(from + x, to + x, n - x, l);
        }
        return;
    }
#endif
    switch (l.bytes) {
        case 1: convertRowScalar(from, static_cast<uint8_t*>(row), n, l); break;
        case 2: convertRowScalar(from, static_cast<uint16_t*>(row), n, l); break;
        case 4: convertRowScalar(from, static_cast<uint32_t*>(row), n, l); break;
        default: break;
    }
}

// The deepest TrueColor visual the screen offers, for a window whose own visual is not one;
// false where there is none.
bool deepestTrueColor(Display* display, int screen, XVisualInfo& best) {
    XVisualInfo want{};
    want.screen = screen;
    want.c_class = TrueColor;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &want, &count);
    bool any = false;
    for (int i = 0; i < count; ++i)
        if (found[i].depth <= 32 && (!any || found[i].depth > best.depth)) best = found[i], any = true;
    if (found) XFree(found);
    return any;
}

}  // namespace

struct Presenter::State {
    Display* display = nullptr;
    Window window = 0;      // what the image is put to: GLFW's window, or a child of it
    Window child = 0;       // ours, where GLFW's window is not true colour
    Colormap colormap = 0;  // the child's
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    bool serverAttaches = false;  // MIT-SHM works with this server, as far as we know
    bool shm = false;             // the current image is shared
    bool direct = false;          // the image's own memory is laid out as a frame, no conversion
    Layout layout;
    int (*allocateSegment)(size_t) = defaultSegmentAllocator;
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
        shm = false;
        width = height = stride = 0;
        frame = nullptr;
    }

    enum class Shared { Attached, NoSegment, Refused };

    Shared makeSharedImage(int w, int h) {
        image = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &segment, w, h);
        if (!image) return Shared::NoSegment;
        Shared result = Shared::NoSegment;
        // A segment this process cannot get (above the kernel's shmmax, out of segments) says
        // nothing of the server: only this image goes without.
        segment.shmid = allocateSegment(size_t(image->bytes_per_line) * h);
        if (segment.shmid >= 0) {
            void* at = shmat(segment.shmid, nullptr, 0);
            if (at != reinterpret_cast<void*>(-1)) segment.shmaddr = image->data = static_cast<char*>(at);
        }
        if (segment.shmaddr) {
            segment.readOnly = False;
            trappedError = 0;
            XErrorHandler previous = XSetErrorHandler(trapError);
            const bool attached = XShmAttach(display, &segment);
            XSync(display, False);
            XSetErrorHandler(previous);
            result = attached && !trappedError ? Shared::Attached : Shared::Refused;
        }
        // Marked for removal now, so it goes when both sides have detached, or exited.
        if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
        if (result == Shared::Attached) return result;
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
        if (segment.shmaddr) shmdt(segment.shmaddr);
        segment = XShmSegmentInfo{};
        return result;
    }

    void describeLayout() {
        layout.red = channel(16, visual->red_mask);
        layout.green = channel(8, visual->green_mask);
        layout.blue = channel(0, visual->blue_mask);
        const int bpp = image->bits_per_pixel;
        const bool fits = layout.red.bits <= 16 && layout.green.bits <= 16 && layout.blue.bits <= 16;
        layout.bytes = fits && (bpp == 8 || bpp == 16 || bpp == 32) ? bpp / 8 : 0;
        layout.swap = layout.bytes > 1 && image->byte_order != nativeByteOrder();
        direct = visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff &&
                 bpp == 32 && image->byte_order == nativeByteOrder();
    }

    // False where the image cannot be had: out of memory, on either side of the connection.
    bool makeImage(int w, int h) {
        destroyImage();
        try {
            return makeImageOfSize(w, h);
        } catch (const std::bad_alloc&) {
            destroyImage();
            wire = {};
            pixels = {};
            return false;
        }
    }

    bool makeImageOfSize(int w, int h) {
        if (serverAttaches) {
            const Shared s = makeSharedImage(w, h);
            shm = s == Shared::Attached;
            if (s == Shared::Refused) serverAttaches = false;  // and stays off: the server said no
        }
        if (!shm) {
            image = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, w, h, 32, 0);
            if (!image) return false;
            // Our own memory in our own byte order: Xlib swaps on the way if the server's differs.
            image->byte_order = nativeByteOrder();
            XInitImage(image);
            wire.assign((size_t(image->bytes_per_line) * h + 3) / 4, 0);
            image->data = reinterpret_cast<char*>(wire.data());
        } else {
            wire = {};
        }
        describeLayout();
        width = w;
        height = h;
        if (direct) {
            stride = image->bytes_per_line / 4;
            frame = reinterpret_cast<uint32_t*>(image->data);
            pixels = {};
        } else {
            stride = w;
            pixels.assign(size_t(w) * h, 0);
            frame = pixels.data();
        }
        return true;
    }

    void convert() {
        for (int y = 0; y < height; ++y) {
            const uint32_t* from = frame + size_t(y) * stride;
            if (layout.bytes) {
                convertRow(from, image->data + size_t(y) * image->bytes_per_line, width, layout);
            } else {
                for (int x = 0; x < width; ++x) XPutPixel(image, x, y, layout.of(from[x]));
            }
        }
    }
};

Presenter::Presenter() = default;
Presenter::~Presenter() { close(); }

bool Presenter::open(GLFWwindow* window, std::string& whyNot, Transport transport) {
    close();
    auto s = std::make_unique<State>();
    s->display = desktop::x11Display();
    s->window = desktop::x11Window(window);
    if (!s->display || !s->window) {
        whyNot = "not an X11 window";
        return false;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(s->display, s->window, &attributes)) {
        whyNot = "the window is gone";
        return false;
    }
    s->visual = attributes.visual;
    s->depth = attributes.depth;
    if (attributes.visual->c_class != TrueColor) {
        // A colour-mapped default visual (PseudoColor at depth 8): frames go to a child window
        // of a true-colour visual that covers GLFW's. The child selects no input, so every
        // event goes on to GLFW's window.
        XVisualInfo info{};
        if (!deepestTrueColor(s->display, XScreenNumberOfScreen(attributes.screen), info)) {
            whyNot = "the display offers no true-colour visual";
            return false;
        }
        s->visual = info.visual;
        s->depth = info.depth;
        s->colormap = XCreateColormap(s->display, s->window, info.visual, AllocNone);
        XSetWindowAttributes set{};
        set.colormap = s->colormap;
        set.border_pixel = 0;
        set.background_pixel = 0;
        s->child = XCreateWindow(s->display, s->window, 0, 0, std::max(attributes.width, 1),
                                 std::max(attributes.height, 1), 0, info.depth, InputOutput, info.visual,
                                 CWColormap | CWBorderPixel | CWBackPixel, &set);
        XSetWMColormapWindows(s->display, s->window, &s->child, 1);
        XMapWindow(s->display, s->child);
        s->window = s->child;
    }
    s->gc = XCreateGC(s->display, s->window, 0, nullptr);
    s->serverAttaches = transport == Transport::Auto && XShmQueryExtension(s->display);
    state_ = std::move(s);
    return true;
}

void Presenter::close() {
    if (!state_) return;
    State& s = *state_;
    s.destroyImage();
    if (s.gc) XFreeGC(s.display, s.gc);
    if (s.child) XDestroyWindow(s.display, s.child);
    if (s.colormap) XFreeColormap(s.display, s.colormap);
    state_.reset();
}

uint32_t* Presenter::frame(Size size, int& stride) {
    const int width = size.width, height = size.height;
    if (!state_ || width <= 0 || height <= 0) return nullptr;
    State& s = *state_;
    if (width != s.width || height != s.height) {
        if (s.child) XResizeWindow(s.display, s.child, width, height);
        if (!s.makeImage(width, height)) return nullptr;
    }
    stride = s.stride;
    return s.frame;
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

void Presenter::setSegmentAllocator(int (*allocate)(size_t bytes)) {
    if (state_) state_->allocateSegment = allocate ? allocate : defaultSegmentAllocator;
}

}  // namespace kit::x11
