// X keysyms to the kit's codes. Only X11's keysym header: no connection is needed to read a
// symbol's code.
#include <X11/keysym.h>

#include "core/keys.h"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "desktop/keys.h"

namespace kit::desktop {

int keySymbolCode(unsigned long symbol) {
    switch (symbol) {
        case XK_BackSpace: return keys::kBackspace;
        case XK_Delete:
        case XK_KP_Delete: return keys::kDelete;
        case XK_Escape: return keys::kEscape;
        case XK_Return:
        case XK_KP_Enter: return keys::kReturn;
        case XK_Tab:
        case XK_KP_Tab:
        case XK_ISO_Left_Tab: return keys::kTab;  // what Shift+Tab gives
        case XK_KP_Space: return ' ';
        case XK_KP_Decimal: return '.';
        case XK_KP_Separator: return ',';
        case XK_KP_Divide: return '/';
        case XK_KP_Multiply: return '*';
        case XK_KP_Subtract: return '-';
        case XK_KP_Add: return '+';
        case XK_KP_Equal: return '=';
        default: break;
    }
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9) return '0' + static_cast<int>(symbol - XK_KP_0);
    // Latin-1 symbols are numbered as their characters, and so are Unicode ones above 0x1000000.
    const unsigned long character = symbol >= 0x1000000 ? symbol - 0x1000000 : symbol;
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return static_cast<int>(character);
    if (symbol >= XK_F1 && symbol <= XK_F25) return keys::kF1 + static_cast<int>(symbol - XK_F1);
    static const struct {
        unsigned long symbol;
        int code;
    } named[] = {
        {XK_Left, keys::kLeft},
        {XK_Right, keys::kRight},
        {XK_Up, keys::kUp},
        {XK_Down, keys::kDown},
        {XK_Home, keys::kHome},
        {XK_End, keys::kEnd},
        {XK_Prior, keys::kPageUp},
        {XK_Next, keys::kPageDown},
        {XK_Insert, keys::kInsert},
        // The keypad without Num Lock: the keys it stands in for.
        {XK_KP_Left, keys::kLeft},
        {XK_KP_Right, keys::kRight},
        {XK_KP_Up, keys::kUp},
        {XK_KP_Down, keys::kDown},
        {XK_KP_Home, keys::kHome},
        {XK_KP_End, keys::kEnd},
        {XK_KP_Prior, keys::kPageUp},
        {XK_KP_Next, keys::kPageDown},
        {XK_KP_Insert, keys::kInsert},
        {XK_Print, keys::kPrintScreen},
        {XK_Pause, keys::kPause},
        {XK_Scroll_Lock, keys::kScrollLock},
        {XK_Num_Lock, keys::kNumLock},
        {XK_Caps_Lock, keys::kCapsLock},
        {XK_Shift_L, keys::kLeftShift},
        {XK_Shift_R, keys::kRightShift},
        {XK_Control_L, keys::kLeftControl},
        {XK_Control_R, keys::kRightControl},
        {XK_Alt_L, keys::kLeftAlt},
        {XK_Alt_R, keys::kRightAlt},
        {XK_Meta_L, keys::kLeftAlt},  // Shift+Alt gives Meta on the common layouts
        {XK_Meta_R, keys::kRightAlt},
        {XK_ISO_Level3_Shift, keys::kRightAlt},  // AltGr
        {XK_Mode_switch, keys::kRightAlt},
        {XK_Super_L, keys::kLeftSuper},
        {XK_Super_R, keys::kRightSuper},
        {XK_Menu, keys::kMenu},
    };
    for (const auto& n : named)
        if (n.symbol == symbol) return n.code;
    return -1;
}

int keyCode(unsigned long symbol, int key, int mods) {
    if (symbol == 0) return keyCode(key, mods);  // NoSymbol
    const int code = keySymbolCode(symbol);
    if (code >= 0) return code;
    // The character it gives has no code of its own: the key's place, above every character.
    return key == GLFW_KEY_UNKNOWN ? -1 : keys::kFirstWithoutCharacter + key;
}

}  // namespace kit::desktop
