// Keys as the current layout gives them, through GLFW alone (macOS, Wayland): the layout's
// character for a printable key, as glfwGetKeyName gives it; the named keys (Backspace,
// Delete, Escape, arrows) by GLFW's tokens, which GLFW reads from the key's place. A layout or
// option that puts BackSpace on another key (caps:backspace) is followed by the X11 build alone.
#include <GLFW/glfw3.h>

#include "desktop/keys.h"
#include "desktop/state.h"

namespace kit::desktop {

int layoutKeyCode(int key, int scancode, int mods) {
    return keyCodeFromName(glfwGetKeyName(key, scancode), key, mods);
}

}  // namespace kit::desktop
