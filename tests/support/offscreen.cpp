// Allocates RGBA8 renderbuffers behind framebuffer objects and copies their pixels back to memory.
// The constructor makes one framebuffer to draw into and, when samples are asked for, a second
// single-sampled one. read() runs resolve() to blit the first into the second, then reads
// whichever holds plain pixels. Apart from bind(), these steps leave the default framebuffer
// bound, so bind() must be called again before drawing more.
#define GL_GLEXT_PROTOTYPES 1
#include "offscreen.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace offscreen {

int maxSamples() {
    GLint n = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &n);
    return n;
}

// Both names reach the caller's fields before the completeness check, so the destructor can free
// them even when this returns false.
static bool makeColorFbo(int w, int h, int samples, unsigned& fbo, unsigned& color) {
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

Target::Target(int width, int height, int samples) : width_(width), height_(height) {
    ok_ = makeColorFbo(width, height, samples, drawFbo_, drawColor_);
    // With samples at 0 the resolve names stay 0, which is how resolve() and read() recognise a
    // single-sampled target.
    if (ok_ && samples > 0) ok_ = makeColorFbo(width, height, 0, resolveFbo_, resolveColor_);
    if (ok_) {
        glBindRenderbuffer(GL_RENDERBUFFER, drawColor_);
        GLint granted = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &granted);
        grantedSamples_ = granted;
    }
}

Target::~Target() {
    const unsigned fbos[] = {drawFbo_, resolveFbo_}, colors[] = {drawColor_, resolveColor_};
    // OpenGL ignores names that are 0, so a target without a resolve pair needs no test.
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(2, colors);
}

void Target::bind() { glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_); }

void Target::unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void Target::resolve() {
    if (!resolveFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // A multisampled source requires both rectangles to be the same size.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> Target::read() {
    resolve();
    // glReadPixels cannot read a multisampled framebuffer, hence the resolved one when it exists.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_ ? resolveFbo_ : drawFbo_);
    std::vector<uint8_t> bottomUp(size_t(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<uint8_t> rows(bottomUp.size());
    const size_t stride = size_t(width_) * 4;
    // OpenGL returns the bottom row first. With height 3, output row 0 is copied from source row
    // 2.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&bottomUp[size_t(height_ - 1 - y) * stride], stride, &rows[size_t(y) * stride]);
    return rows;
}

}  // namespace offscreen
