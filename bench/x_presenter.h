// What the CPU renderer draws into, as on the program's CPU path: the image of an X11
// presenter on a visible window of its own with no client API, put to that window each frame.
#pragma once

#include <cstdint>
#include <string>

#include "core/band_pool.h"
#include "core/draw_list.h"
#include "desktop/cores.h"
#include "desktop/present_x11.h"

struct GLFWwindow;

namespace bench {

struct CpuTarget {
    GLFWwindow* window = nullptr;
    kit::x11::Presenter presenter;
    kit::BandPool pool{kit::desktop::coresAvailable()};
    uint32_t* pixels = nullptr;
    int stride = 0;
    double presentMs = 0;  // the last frame's present, to the server's reply

    bool open(std::string& why);
    // Before GLFW ends, which takes the display with it.
    void close();
    ~CpuTarget() { close(); }
};

// The frame rasterised into the presenter's image, then put to the window. The present
// returns once the server has copied the image (XSync after XShmPutImage), so its copy counts
// in the frame even though the server's CPU time does not show in ours.
void drawCpuFrame(CpuTarget& cpu, const kit::DrawList& list);

}  // namespace bench
