#include "desktop/present_gl.h"

// GL's own declarations first, with the functions past 1.1 that GLFW's header leaves out.
#include "gl/gl_api.h"
#include "gl/render_gl2.h"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <new>

namespace kit::texture {

namespace {

// The quad's corners, x and y in clip space; the texture's first row, the image's top, at the
// window's top. GLSL 1.10, which any OpenGL 2.0 compiles.
const char* const kVertex =
    "attribute vec2 corner;\n"
    "varying vec2 at;\n"
    "void main() {\n"
    "    at = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);\n"
    "    gl_Position = vec4(corner, 0.0, 1.0);\n"
    "}\n";
const char* const kFragment =
    "uniform sampler2D frame;\n"
    "varying vec2 at;\n"
    "void main() { gl_FragColor = texture2D(frame, at); }\n";

}  // namespace

bool Presenter::open(GLFWwindow* window, std::string& whyNot) {
    close();
    GlOffer context;
    gl2::readContext(context);
    std::string problem;
    if (context.major < 2 || !(program_ = gl2::buildProgram("image", kVertex, kFragment, {{0, "corner"}},
                                                            problem, "#version 110\n"))) {
        whyNot =
            "its OpenGL cannot show the frames (2.0 is needed)" + (problem.empty() ? "" : ": " + problem);
        return false;
    }
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "frame"), 0);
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
    glDisable(GL_DITHER);
    return true;
}

void Presenter::close() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (program_) glDeleteProgram(program_);
    texture_ = program_ = 0;
    textureWidth_ = textureHeight_ = 0;
    pixels_ = {};
    width_ = height_ = 0;
    window_ = nullptr;
}

uint32_t* Presenter::frame(Size size, int& stride) {
    const int width = size.width, height = size.height;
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

void Presenter::present() {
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
    static const float kCorners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glfwSwapBuffers(window_);
}

}  // namespace kit::texture
