// Shows frames drawn on the CPU in a GLFW window through its OpenGL context, where there is
// neither X11 nor Wayland to put them to (macOS, a build without them): each frame one texture
// upload (GL_BGRA, the image's own layout) and one quad over the window through a program that
// only samples it, without blending, then the swap. Any OpenGL from 2.0 on does it, software
// ones included; on llvmpipe a fixed-function quad would cost half as much again as the
// program's.
//
// The caller draws into the image that frame() hands out, then present() shows it. The image
// follows the size it is asked for. Pixels are 0xAARRGGBB in a native uint32_t, top row first.
#pragma once

#include <cstdint>
#include <string>

#include <vector>
#include "core/platform.h"

struct GLFWwindow;

namespace kit::texture {

class Presenter final : public kit::ImagePresenter {
public:
    Presenter() = default;
    ~Presenter() override { close(); }

    // With the window's context current. False with why where it cannot show images.
    bool open(GLFWwindow* window, std::string& whyNot);
    void close();

    // The image to draw the next frame into, width x height pixels, `stride` pixels a row;
    // nullptr where memory for it cannot be had.
    uint32_t* frame(Size size, int& stride) override;
    void present() override;

private:
    GLFWwindow* window_ = nullptr;
    unsigned texture_ = 0, program_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    std::vector<uint32_t> pixels_;
    int width_ = 0, height_ = 0;
};

}  // namespace kit::texture
