#include "desktop/native.h"

#include <dlfcn.h>

namespace kit::desktop {

namespace {

// From the GLFW already in the process; nullptr where it has no such name.
template <class Function>
Function glfwFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// GLFW 3.4's platform numbers (GLFW_PLATFORM_WAYLAND, GLFW_PLATFORM_X11).
constexpr int kPlatformWayland = 0x00060003;
constexpr int kPlatformX11 = 0x00060004;

}  // namespace

WindowSystem windowSystem() {
    // Asked first where GLFW has it: 3.4's getters for another platform than the one it runs on
    // report an error, which would reach the program's error callback.
    if (const auto platform = glfwFunction<int (*)()>("glfwGetPlatform")) {
        const int p = platform();
        return p == kPlatformWayland ? WindowSystem::Wayland
               : p == kPlatformX11   ? WindowSystem::X11
                                     : WindowSystem::Other;
    }
    if (const auto display = glfwFunction<wl_display* (*)()>("glfwGetWaylandDisplay"); display && display())
        return WindowSystem::Wayland;
    if (const auto display = glfwFunction<_XDisplay* (*)()>("glfwGetX11Display"); display && display())
        return WindowSystem::X11;
    return WindowSystem::Other;
}

_XDisplay* x11Display() {
    if (windowSystem() != WindowSystem::X11) return nullptr;
    const auto get = glfwFunction<_XDisplay* (*)()>("glfwGetX11Display");
    return get ? get() : nullptr;
}

unsigned long x11Window(GLFWwindow* window) {
    if (!window || windowSystem() != WindowSystem::X11) return 0;
    const auto get = glfwFunction<unsigned long (*)(GLFWwindow*)>("glfwGetX11Window");
    return get ? get(window) : 0;
}

wl_display* waylandDisplay() {
    if (windowSystem() != WindowSystem::Wayland) return nullptr;
    const auto get = glfwFunction<wl_display* (*)()>("glfwGetWaylandDisplay");
    return get ? get() : nullptr;
}

wl_surface* waylandSurface(GLFWwindow* window) {
    if (!window || windowSystem() != WindowSystem::Wayland) return nullptr;
    const auto get = glfwFunction<wl_surface* (*)(GLFWwindow*)>("glfwGetWaylandWindow");
    return get ? get(window) : nullptr;
}

}  // namespace kit::desktop
