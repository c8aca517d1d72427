#include "desktop/gl_probe.h"

#include <GLFW/glfw3.h>

#include <cstdio>

#include "desktop/state.h"
#include "gl/render_gl2.h"

namespace kit::desktop {

namespace {

// GLX_MESA_query_renderer's GLX_RENDERER_ACCELERATED_MESA.
constexpr int kRendererAccelerated = 0x8186;

void readContext(GlOffer& offer) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::sscanf(version, "%d.%d", &offer.major, &offer.minor) != 2)
        offer.major = offer.minor = 0;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    offer.renderer = renderer ? renderer : "";
    if (glfwExtensionSupported("GLX_MESA_query_renderer")) {
        using Query = int (*)(int, unsigned*);
        const auto query = reinterpret_cast<Query>(glfwGetProcAddress("glXQueryCurrentRendererIntegerMESA"));
        unsigned accelerated = 0;
        if (query && query(kRendererAccelerated, &accelerated)) offer.accelerated = accelerated != 0;
    }
}

}  // namespace

GlOffer probeGl(DrawPath requested) {
    GlOffer offer;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    lastGlfwError.clear();
    GLFWwindow* probe = glfwCreateWindow(16, 16, "", nullptr, nullptr);
    offer.context21 = probe != nullptr;
    if (!probe) {
        offer.contextError = lastGlfwError;
        // An older OpenGL refuses a 2.1 context outright; a context of any version says which it is.
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 1);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        probe = glfwCreateWindow(16, 16, "", nullptr, nullptr);
        if (!probe) return offer;
    }
    glfwMakeContextCurrent(probe);
    readContext(offer);
    if (choosePath(requested, offer).needsProgram) gl2::tryProgram(offer);
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(probe);
    return offer;
}

}  // namespace kit::desktop
