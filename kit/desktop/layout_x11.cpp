// Keys as the X server's current layout gives them: the keysym of the key's X keycode (GLFW's
// scancode) with the event's modifiers in the keyboard's current group, as XLookupString
// would give it, so that a layout that moves BackSpace to another key moves it here too.
#include <GLFW/glfw3.h>

#include "desktop/keys.h"
#include "desktop/platform.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/XKBlib.h>

namespace kit::desktop {

unsigned long layoutSymbol(int scancode, int mods) {
    Display* display = glfwGetX11Display();
    if (!display || scancode < 8 || scancode > 255) return NoSymbol;
    // GLFW's mods are the event's modifier state, bit for bit as it reads them; the group
    // it leaves out is asked of the server.
    unsigned state = 0;
    if (mods & GLFW_MOD_SHIFT) state |= ShiftMask;
    if (mods & GLFW_MOD_CONTROL) state |= ControlMask;
    if (mods & GLFW_MOD_ALT) state |= Mod1Mask;
    if (mods & GLFW_MOD_NUM_LOCK) state |= Mod2Mask;
    if (mods & GLFW_MOD_SUPER) state |= Mod4Mask;
    if (mods & GLFW_MOD_CAPS_LOCK) state |= LockMask;
    XkbStateRec xkb;
    const unsigned group = XkbGetState(display, XkbUseCoreKbd, &xkb) == Success ? xkb.group : 0;
    KeySym symbol = NoSymbol;
    unsigned consumed = 0;
    if (!XkbLookupKeySym(display, static_cast<KeyCode>(scancode), XkbBuildCoreState(state, group), &consumed,
                         &symbol))
        return NoSymbol;
    // Caps Lock that the key's type leaves to the client capitalises, as XLookupString does.
    if ((state & LockMask) && !(consumed & LockMask)) {
        KeySym lower, upper;
        XConvertCase(symbol, &lower, &upper);
        symbol = upper;
    }
    return symbol;
}

int layoutKeyCode(int key, int scancode, int mods) {
    return keyCode(layoutSymbol(scancode, mods), key, mods);
}

}  // namespace kit::desktop
