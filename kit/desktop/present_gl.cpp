#include "desktop/present_gl.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <new>

#include "gl/gl_api.h"

namespace kit::gl {

ImagePresenter::~ImagePresenter() { close(); }

bool ImagePresenter::open(GLFWwindow* window, std::string& whyNot) {
    close();
    int major = 0, minor = 0;
    if (const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION)))
        std::sscanf(v, "%d.%d", &major, &minor);
    if (major < 1 || (major == 1 && minor < 2)) {
        whyNot = "its OpenGL cannot show the frames (1.2 is needed)";
        return false;
    }
    window_ = window;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // One image pixel to one window pixel: nothing to filter, nothing to wrap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    return true;
}

void ImagePresenter::close() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    textureWidth_ = textureHeight_ = 0;
    pixels_ = {};
    width_ = height_ = 0;
    window_ = nullptr;
}

uint32_t* ImagePresenter::frame(int width, int height, int& stride) {
    if (!window_ || width <= 0 || height <= 0) return nullptr;
    if (width != width_ || height != height_) {
        try {
            pixels_.assign(size_t(width) * height, 0);
        } catch (const std::bad_alloc&) {
            pixels_ = {};
            width_ = height_ = 0;
            return nullptr;
        }
        width_ = width;
        height_ = height;
    }
    stride = width_;
    return pixels_.data();
}

const uint32_t* ImagePresenter::lastFrame(int& width, int& height, int& stride) const {
    if (pixels_.empty()) return nullptr;
    width = width_;
    height = height_;
    stride = width_;
    return pixels_.data();
}

void ImagePresenter::present() {
    if (!window_ || pixels_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
    // 0xAARRGGBB in a native word is B, G, R, A in memory on a little-endian machine and the
    // other way round on a big-endian one: GL_UNSIGNED_INT_8_8_8_8_REV reads it as a word.
    if (width_ != textureWidth_ || height_ != textureHeight_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     pixels_.data());
        textureWidth_ = width_;
        textureHeight_ = height_;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        pixels_.data());
    }
    int fbWidth = 0, fbHeight = 0;
    glfwGetFramebufferSize(window_, &fbWidth, &fbHeight);
    glViewport(0, 0, fbWidth, fbHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The image's top row at the window's top: texture row 0 at y = +1.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glEnd();
    glfwSwapBuffers(window_);
}

}  // namespace kit::gl
