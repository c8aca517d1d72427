// Shows frames drawn on the CPU in a window through GDI: a top-down 32-bit DIB section, whose
// pixels are core's own layout (0xAARRGGBB in a native uint32_t, top row first), copied to
// the window with BitBlt. The caller draws into the image that frame() hands out, then
// present() copies it. The image follows the size it is asked for. Not here: vsync (GDI has
// none to offer), partial updates.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/platform.h"

namespace kit::gdi {

class Presenter final : public kit::ImagePresenter {
public:
    Presenter();
    ~Presenter() override;

    // False with a reason when the window's device context cannot be had.
    bool open(HWND window, std::string& whyNot);
    void close();

    // The image to draw the next frame into, width x height pixels, `stride` pixels a row;
    // nullptr when no image of that size can be made.
    uint32_t* frame(Size size, int& stride) override;
    void present() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kit::gdi
