// one_frame PATH: opens the sketch's window drawn by the renderer PATH (auto, gpu, cpu) asks
// for, draws one frame with a still circle at the centre, and prints the renderer it got and
// the centre pixel: "Cpu 211,200,222". For tests that must see a process's stderr whole.
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/context.h"
#include "core/events.h"
#include "core/run.h"
#include "desktop/platform.h"
#include "ofApp.h"

int main(int argc, char** argv) {
    kit::DrawPath path = kit::DrawPath::Auto;
    if (argc > 1 && !std::strcmp(argv[1], "gpu")) path = kit::DrawPath::Gpu;
    if (argc > 1 && !std::strcmp(argv[1], "cpu")) path = kit::DrawPath::Cpu;
    std::string whyNot;
    if (!kit::openWindow(kit::systemPlatform(), {1024, 768}, false, path, whyNot)) {
        std::fprintf(stderr, "one_frame: %s\n", whyNot.c_str());
        return 1;
    }
    kit::setPacing(false);
    ofApp app;
    glfwGetWindowSize(kit::desktop::window(), &kit::context().windowWidth, &kit::context().windowHeight);
    kit::context().app = &app;
    app.setup();
    kit::events::mousePressed(512, 384, 0);
    app.circles.back().speedX = app.circles.back().speedY = 0;
    unsigned char rgba[4] = {0, 0, 0, 0};
    bool drawn = false;
    kit::runFrame(app, [&] {
        drawn = true;
        int w = 0, h = 0, stride = 0;
        if (const uint32_t* pixels = kit::cpuFrame(w, h, stride)) {
            const uint32_t p = pixels[size_t(384) * stride + 512];
            rgba[0] = p >> 16 & 0xff;
            rgba[1] = p >> 8 & 0xff;
            rgba[2] = p & 0xff;
        } else {
            glReadPixels(512, 768 - 1 - 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        }
    });
    std::printf("%s %d,%d,%d\n", kit::drawPath() == kit::DrawPath::Cpu ? "Cpu" : "Gpu", rgba[0],
                rgba[1], rgba[2]);
    kit::context().app = nullptr;
    kit::closeWindow();
    return drawn ? 0 : 1;
}
