// The page's CPU path: core's rasterizer draws the frame into an image in the module's memory,
// one pixel per framebuffer pixel, and putImageData shows it on an opaque 2D context of the
// canvas, unscaled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/platform.h"

namespace kit::web {

class CanvasPresenter final : public ImagePresenter {
public:
    // The canvas's 2D context; false, with the reason, where the browser gives none.
    bool open(const char* selector, std::string& whyNot);
    void close();

    uint32_t* frame(Size size, int& stride) override;
    void present() override;

private:
    std::vector<uint32_t> image_;
    Size size_;
};

}  // namespace kit::web
