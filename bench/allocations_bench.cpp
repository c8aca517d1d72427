// operator new calls over steady frames of the sketch (circle count unchanged), after a few
// frames that let every buffer reach its size: the sketch's update and draw list, then each
// kit renderer.
#include <GL/gl.h>

#include <cstdio>

#include "allocations.h"
#include "benches.h"
#include "core/context.h"
#include "gl/render_gl2.h"
#include "offscreen.h"
#include "sketch_frames.h"
#include "x_presenter.h"

namespace bench {

void benchAllocations(CpuTarget& cpu, offscreen::Target& gl) {
    const int n = 1000, warm = 3, frames = 100;
    ofApp app;
    startSketch(app, 11, n);
    long sketch = 0, cpuRender = 0, glRender = 0;
    for (int f = 0; f < warm + frames; ++f) {
        const bool counted = f >= warm;
        long before = allocationsSoFar();
        kit::advanceFrame(app);
        if (counted) sketch += allocationsSoFar() - before;
        const kit::DrawList& list = kit::context().frame;
        before = allocationsSoFar();
        drawCpuFrame(cpu, list);
        if (counted) cpuRender += allocationsSoFar() - before;
        gl.bind();
        before = allocationsSoFar();
        kit::gl2::drawFrame(list, kWidth, kHeight, kWidth, kHeight);
        glFinish();
        if (counted) glRender += allocationsSoFar() - before;
        gl.unbind();
    }
    kit::context().app = nullptr;
    std::printf("\n  operator new calls per steady frame (n = %d, %d frames)\n", n, frames);
    std::printf("  update and draw list     %6.2f\n", double(sketch) / frames);
    std::printf("  cpu renderer             %6.2f\n", double(cpuRender) / frames);
    std::printf("  coverage renderer        %6.2f  (the kit's side; the GL driver is C)\n",
                double(glRender) / frames);
}

}  // namespace bench
