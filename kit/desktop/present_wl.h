// Shows frames drawn on the CPU in a GLFW window that has no client API, straight through
// Wayland's shared memory: the rasterizer draws into a wl_shm buffer (XRGB8888, which is the
// kit's 0xAARRGGBB with the alpha byte ignored) of the framebuffer's size, the output's scale
// included (GLFW sets the surface's buffer scale), and present() attaches, damages and commits
// it. No GL, no driver, no thread of its own.
//
// Two or three buffers: one the compositor may still be reading, one to draw into, a third
// where a release is late; a buffer is drawn into again only once released, and a frame is
// never waited for. A frame is committed only when the compositor has asked for one (its frame
// callback has come): while it withholds them (the output asleep, the window hidden) the image
// drawn waits, and goes out when it asks again, the next frame's image having taken its place
// meanwhile. showDueUntil() puts it out between frames, as soon as it is asked for.
//
// Not here: partial damage, viewporter scaling, little-endian only (wl_shm's formats are).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/platform.h"
#include "desktop/wayland.h"

struct GLFWwindow;
struct wl_buffer;
struct wl_display;
struct wl_shm;
struct wl_surface;

namespace kit::wl {

class Presenter final : public kit::ImagePresenter {
public:
    Presenter() = default;
    ~Presenter() override { close(); }

    // False with why where the window is not a Wayland one, or the compositor has no wl_shm.
    bool open(GLFWwindow* window, std::string& whyNot);
    void close();
    bool isOpen() const { return surface_ != nullptr; }

    // The image to draw the next frame into; nullptr where memory for it cannot be had.
    uint32_t* frame(Size size, int& stride) override;
    void present() override;
    // The image that waits for the compositor's frame callback, committed if it has come.
    void showDue();
    // The same, as soon as the callback comes before `deadline`: the time the frame loop
    // would sleep anyway, not a wait for the compositor.
    void showDueUntil(double deadline);

    // Buffers in existence, for tests: never more than three of a size.
    int buffers() const { return static_cast<int>(buffers_.size()); }

private:
    struct Buffer {
        Presenter* owner = nullptr;
        wl_buffer* buffer = nullptr;
        uint32_t* pixels = nullptr;
        size_t bytes = 0;
        int width = 0, height = 0;
        bool busy = false;  // the compositor has it, until its release
    };
    static void released(void* data, wl_buffer* buffer);
    Buffer* makeBuffer(int width, int height);
    void destroy(Buffer& b);
    void commit(Buffer& b);

    wl_display* display_ = nullptr;
    wl_surface* surface_ = nullptr;
    wl_shm* shm_ = nullptr;
    FrameClock clock_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    Buffer* drawn_ = nullptr;      // the image frame() handed out
    Buffer* waiting_ = nullptr;    // presented, not yet committed
    std::vector<uint32_t> spare_;  // drawn into where every buffer is the compositor's
};

}  // namespace kit::wl
