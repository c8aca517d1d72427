// What every platform that draws with the GL renderer has in common: a frame's draw list into
// the back buffer of the window's context, by render_gl2.
#pragma once

#include "core/platform.h"

namespace kit::gl2 {

class GlPlatform : public Platform {
public:
    void drawWithGl(const DrawList& list, Size framebuffer, Size window) final;
};

}  // namespace kit::gl2
