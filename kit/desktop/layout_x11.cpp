// Keys as the X server's current layout gives them: the keysym of the key's X keycode (GLFW's
// scancode) with the event's modifiers in the keyboard's current group, as XLookupString
// would give it, so that a layout that moves BackSpace to another key moves it here too.
#include <GLFW/glfw3.h>

#include "desktop/keys.h"
#include "desktop/native.h"
#include "desktop/platform.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xutil.h>

namespace kit::desktop {

unsigned long layoutSymbol(int scancode, int mods) {
    Display* display = x11Display();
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
    // GLFW on Wayland: the layout's names, as a build without X11 reads them.
    if (!x11Display()) return keyCodeFromName(glfwGetKeyName(key, scancode), key, mods);
    return keyCode(layoutSymbol(scancode, mods), key, mods);
}

}  // namespace kit::desktop
