// Virtual keys and scan codes to the kit's codes. Only the virtual-key numbers of
// <windows.h>; nothing of Windows is called.
#include <windows.h>

#include "core/keys.h"
#include "windows/keys.h"

namespace kit::windows {

namespace {

constexpr unsigned kLeftShiftScan = 0x2a, kRightShiftScan = 0x36;

bool latin1(int c) { return (c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff); }

// Keys without a character, by name.
int namedKey(unsigned vk, unsigned scan, bool extended) {
    if (vk >= VK_F1 && vk <= VK_F24) return keys::kF1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
        case VK_LEFT: return keys::kLeft;
        case VK_RIGHT: return keys::kRight;
        case VK_UP: return keys::kUp;
        case VK_DOWN: return keys::kDown;
        case VK_HOME: return keys::kHome;
        case VK_END: return keys::kEnd;
        case VK_PRIOR: return keys::kPageUp;
        case VK_NEXT: return keys::kPageDown;
        case VK_INSERT: return keys::kInsert;
        case VK_SNAPSHOT: return keys::kPrintScreen;
        case VK_PAUSE: return keys::kPause;
        case VK_SCROLL: return keys::kScrollLock;
        case VK_NUMLOCK: return keys::kNumLock;
        case VK_CAPITAL: return keys::kCapsLock;
        // Key messages name Shift, Control and Alt without a side: the scan code or the
        // extended bit tells it.
        case VK_SHIFT: return scan == kRightShiftScan ? keys::kRightShift : keys::kLeftShift;
        case VK_LSHIFT: return keys::kLeftShift;
        case VK_RSHIFT: return keys::kRightShift;
        case VK_CONTROL: return extended ? keys::kRightControl : keys::kLeftControl;
        case VK_LCONTROL: return keys::kLeftControl;
        case VK_RCONTROL: return keys::kRightControl;
        case VK_MENU: return extended ? keys::kRightAlt : keys::kLeftAlt;  // AltGr is the right one
        case VK_LMENU: return keys::kLeftAlt;
        case VK_RMENU: return keys::kRightAlt;
        case VK_LWIN: return keys::kLeftSuper;
        case VK_RWIN: return keys::kRightSuper;
        case VK_APPS: return keys::kMenu;
        default: return -1;
    }
}

}  // namespace

int keyCode(unsigned vk, unsigned scan, bool extended, int character) {
    switch (vk) {
        case VK_BACK: return keys::kBackspace;
        case VK_DELETE: return keys::kDelete;
        case VK_ESCAPE: return keys::kEscape;
        case VK_RETURN: return keys::kReturn;  // the keypad's Enter is the same key, extended
        case VK_TAB: return keys::kTab;
        default: break;
    }
    if (latin1(character)) return character;
    const int named = namedKey(vk, scan, extended);
    if (named >= 0) return named;
    // A dead key, a character beyond Latin-1, a key the layout leaves empty: its place.
    return keyAtPlace(scan, extended);
}

int keyAtPlace(unsigned scan, bool extended) {
    if (extended) return -1;  // the places below are all on the main block
    // Set-1 scan codes of the main block, as the US layout labels them; the desktop numbers
    // these places by those characters, letters in upper case.
    static const struct {
        unsigned scan;
        char label;
    } places[] = {
        {0x02, '1'}, {0x03, '2'},  {0x04, '3'}, {0x05, '4'}, {0x06, '5'}, {0x07, '6'}, {0x08, '7'},
        {0x09, '8'}, {0x0a, '9'},  {0x0b, '0'}, {0x0c, '-'}, {0x0d, '='}, {0x10, 'Q'}, {0x11, 'W'},
        {0x12, 'E'}, {0x13, 'R'},  {0x14, 'T'}, {0x15, 'Y'}, {0x16, 'U'}, {0x17, 'I'}, {0x18, 'O'},
        {0x19, 'P'}, {0x1a, '['},  {0x1b, ']'}, {0x1e, 'A'}, {0x1f, 'S'}, {0x20, 'D'}, {0x21, 'F'},
        {0x22, 'G'}, {0x23, 'H'},  {0x24, 'J'}, {0x25, 'K'}, {0x26, 'L'}, {0x27, ';'}, {0x28, '\''},
        {0x29, '`'}, {0x2b, '\\'}, {0x2c, 'Z'}, {0x2d, 'X'}, {0x2e, 'C'}, {0x2f, 'V'}, {0x30, 'B'},
        {0x31, 'N'}, {0x32, 'M'},  {0x33, ','}, {0x34, '.'}, {0x35, '/'}, {0x39, ' '},
    };
    for (const auto& p : places)
        if (p.scan == scan) return keys::kFirstWithoutCharacter + p.label;
    // The key between left Shift and Z on ISO keyboards: the desktop's "world 2".
    if (scan == 0x56) return keys::kFirstWithoutCharacter + 162;
    return -1;
}

}  // namespace kit::windows
