// An offscreen RGBA8 framebuffer, single-sampled or multisampled, for drawing frames that
// tests and the benchmark read back. Needs a current context with framebuffer objects
// (OpenGL 3.0, or 2.1 with ARB_framebuffer_object, as Mesa provides).
#pragma once

#include <cstdint>
#include <vector>

namespace offscreen {

class Target {
public:
    // samples 0 is single-sampled. The context may grant more samples than asked.
    Target(int width, int height, int samples);
    ~Target();
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    bool ok() const { return ok_; }
    int samples() const { return grantedSamples_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Draws go here until unbind().
    void bind();
    void unbind();
    // Resolves multisampling (if any) and returns RGBA rows, top row first.
    std::vector<uint8_t> read();
    // Resolves multisampling into the readable buffer without reading it back.
    void resolve();

private:
    int width_, height_, grantedSamples_ = 0;
    bool ok_ = false;
    unsigned drawFbo_ = 0, drawColor_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
};

// Largest sample count the context supports for renderbuffers.
int maxSamples();

}  // namespace offscreen
