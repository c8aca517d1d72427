// The window system under GLFW, and its native handles, looked up in the GLFW library at run
// time rather than linked: GLFW 3.3's X11 build has no Wayland functions and its Wayland build
// (Debian's libglfw3-wayland) no X11 ones, so a program linked against either one's names
// would not start on the other. One binary runs on both, and on GLFW 3.4, which has both and
// chooses at glfwInit.
//
// Every function here is for after glfwInit; a handle is nullptr where GLFW runs on another
// system, or has no such function.
#pragma once

struct GLFWwindow;
struct _XDisplay;  // Xlib's Display
struct wl_display;
struct wl_surface;

namespace kit::desktop {

enum class WindowSystem { X11, Wayland, Other };

// What GLFW runs on: glfwGetPlatform where GLFW has it (3.4), otherwise which connection it
// has open.
WindowSystem windowSystem();

_XDisplay* x11Display();
unsigned long x11Window(GLFWwindow* window);
wl_display* waylandDisplay();
wl_surface* waylandSurface(GLFWwindow* window);

}  // namespace kit::desktop
