/*
 * Opens a fixed-size window with no client API and rasterises draw lists into its presenter's
 * image, timing the present apart from the drawing. GLFW must be initialised before open, and open
 * must succeed before drawCpuFrame.
 */
#include "x_presenter.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/raster.h"
#include "sketch_frames.h"
#include "stats.h"

namespace bench {

bool CpuTarget::open(std::string& why) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    window = glfwCreateWindow(kWidth, kHeight, "cpu frames", nullptr, nullptr);
    if (!window) {
        why = "no window for the cpu renderer";
        return false;
    }
    if (!presenter.open(window, why)) return false;
    pixels = presenter.frame({kWidth, kHeight}, stride);
    if (!pixels) why = "the presenter gave no image";
    return pixels != nullptr;
}

void CpuTarget::close() {
    // The presenter goes first, while its window still exists. Nulling the window afterwards keeps
    // the destructor from destroying it twice after an explicit close.
    presenter.close();
    if (window) glfwDestroyWindow(window);
    window = nullptr;
}

void drawCpuFrame(CpuTarget& cpu, const kit::DrawList& list) {
    cpu.pixels = cpu.presenter.frame({kWidth, kHeight}, cpu.stride);
    kit::rasterize(list, cpu.pixels, kWidth, kHeight, cpu.stride, cpu.pool);
    const double t0 = wallMs();
    cpu.presenter.present();
    cpu.presentMs = wallMs() - t0;
}

}  // namespace bench
