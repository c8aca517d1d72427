// Shows frames drawn on the CPU in a GLFW window that has no client API, straight through
// X11: XShmPutImage from a shared-memory image where the server offers MIT-SHM and can attach
// the segment (a local server), XPutImage from client memory where it cannot (a remote one).
// Shared memory is decided image by image: one whose segment this process cannot get (larger
// than the kernel allows) goes through XPutImage, and the next image made tries again; only a
// server that refuses to attach a segment turns it off for good.
//
// The caller draws into the image that frame() hands out, then present() copies it to the
// window and returns once the server is done with it. The image follows the size it is asked
// for. Pixels are 0xAARRGGBB in a native uint32_t, top row first; visuals of another layout
// (depth 16, 30, 8) are converted a row at a time on the way out, each channel scaled to the
// visual's bits. A window whose visual is not true colour (a PseudoColor default) is covered
// by a child window of a true-colour visual that the frames go to; the child takes no input,
// so events reach the window as before. Not here: vsync (X11 has none to offer), partial
// updates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/platform.h"

struct GLFWwindow;

namespace kit::x11 {

class Presenter final : public kit::ImagePresenter {
public:
    enum class Transport { Auto, Put };  // Put: never shared memory

    Presenter();
    ~Presenter() override;

    // False with a reason when the window cannot be shown this way (not X11, no true-colour
    // visual on its screen).
    bool open(GLFWwindow* window, std::string& whyNot, Transport transport = Transport::Auto);
    void close();

    // The image to draw the next frame into, width x height pixels, `stride` pixels a row.
    uint32_t* frame(Size size, int& stride) override;
    void present() override;

    // The current image is in shared memory.
    bool sharedMemory() const;

    // How segments are got, after open: shmget(IPC_PRIVATE, bytes, ...) by default. A test
    // gives one that fails as the kernel would.
    void setSegmentAllocator(int (*allocate)(size_t bytes));

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kit::x11
