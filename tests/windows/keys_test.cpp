// The Windows key table: what the layout gives a key, and its virtual key, to the codes
// handlers receive, the same codes as on the desktop for the same key and character.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "core/keys.h"
#include "kit.h"
#include "windows/keys.h"

namespace {

using kit::windows::keyAtPlace;
using kit::windows::keyCode;
namespace keys = kit::keys;

// It is also the expected result for a key that gets no code at all, such as the media key in the
// last row.
constexpr int kNone = -1;  // the layout gives no character

// The rows show which source wins. Backspace, Enter and the like go by virtual key although the
// layout gives them a control character. Otherwise a character the kit has a code for decides,
// then the key's name, and last its place on the keyboard.
TEST(WindowsKeyCode, MapsKeysAndTheirCharactersToTheCodesHandlersReceive) {
    const struct {
        // The virtual key alone does not tell the two Shift keys apart: both come as VK_SHIFT, and
        // scan code 0x2a is the left one, 0x36 the right.
        unsigned vk, scan;
        // Tells apart keys that share a scan code: 0x1d is left Control without it and right
        // Control with it, and 0x38 likewise left Alt and AltGr.
        bool extended;
        // The character is what the layout makes of the key with its modifiers. 0xfc is passed on
        // as it is, but 0x0444 has no code, so the key at scan 0x1e yields kFirstWithoutCharacter
        // + 'A' instead.
        int character, want;
        const char* what;
    } cases[] = {
        // The layout's control characters never reach handlers as such.
        {VK_BACK, 0x0e, false, 0x08, OF_KEY_BACKSPACE, "Backspace"},
        {VK_DELETE, 0x53, true, kNone, OF_KEY_DEL, "Delete"},
        {VK_DELETE, 0x53, false, kNone, OF_KEY_DEL, "the keypad's Delete"},
        {VK_ESCAPE, 0x01, false, 0x1b, OF_KEY_ESC, "Escape"},
        {VK_RETURN, 0x1c, false, 0x0d, OF_KEY_RETURN, "Enter"},
        {VK_RETURN, 0x1c, true, 0x0d, OF_KEY_RETURN, "the keypad's Enter"},
        {VK_TAB, 0x0f, false, 0x09, OF_KEY_TAB, "Tab"},
        // Characters from the layout, not the key's place.
        {'A', 0x1e, false, 'a', 'a', "a"},
        {'A', 0x1e, false, 'A', 'A', "Shift+a"},
        {'A', 0x10, false, 'a', 'a', "AZERTY's a, where QWERTY has q"},
        {'Z', 0x15, false, 'z', 'z', "QWERTZ's z, where QWERTY has y"},
        {'1', 0x02, false, '!', '!', "Shift+1"},
        {VK_SPACE, 0x39, false, ' ', ' ', "Space"},
        {VK_OEM_1, 0x1a, false, 0xfc, 0xfc, "German u-umlaut"},
        {VK_OEM_3, 0x29, false, 0xa7, 0xa7, "a section sign"},
        {'Q', 0x10, false, '@', '@', "AltGr+q on a German layout"},
        {VK_NUMPAD7, 0x47, false, '7', '7', "keypad 7 with Num Lock"},
        {VK_DECIMAL, 0x53, false, '.', '.', "keypad point"},
        {VK_ADD, 0x4e, false, '+', '+', "keypad plus"},
        // Without a character: by name.
        {VK_HOME, 0x47, false, kNone, keys::kHome, "keypad 7 without Num Lock"},
        {VK_HOME, 0x47, true, kNone, keys::kHome, "Home"},
        {VK_LEFT, 0x4b, true, kNone, keys::kLeft, "Left"},
        {VK_NEXT, 0x51, true, kNone, keys::kPageDown, "Page Down"},
        {VK_F1, 0x3b, false, kNone, keys::kF1, "F1"},
        {VK_F12, 0x58, false, kNone, keys::kF1 + 11, "F12"},
        {VK_F24, 0x76, false, kNone, keys::kF1 + 23, "F24"},
        {VK_SHIFT, 0x2a, false, kNone, keys::kLeftShift, "left Shift"},
        {VK_SHIFT, 0x36, false, kNone, keys::kRightShift, "right Shift"},
        {VK_CONTROL, 0x1d, false, kNone, keys::kLeftControl, "left Control"},
        {VK_CONTROL, 0x1d, true, kNone, keys::kRightControl, "right Control"},
        {VK_MENU, 0x38, false, kNone, keys::kLeftAlt, "left Alt"},
        {VK_MENU, 0x38, true, kNone, keys::kRightAlt, "AltGr"},
        {VK_LWIN, 0x5b, true, kNone, keys::kLeftSuper, "left Windows key"},
        {VK_APPS, 0x5d, true, kNone, keys::kMenu, "Menu"},
        {VK_CAPITAL, 0x3a, false, kNone, keys::kCapsLock, "Caps Lock"},
        // A character the kit has no code for, or a dead key: the key's place.
        {'A', 0x1e, false, 0x0444, keys::kFirstWithoutCharacter + 'A', "a Cyrillic letter"},
        {VK_OEM_3, 0x29, false, kNone, keys::kFirstWithoutCharacter + '`', "a dead key"},
        {VK_OEM_102, 0x56, false, kNone, keys::kFirstWithoutCharacter + 162, "a dead key left of z"},
        {VK_VOLUME_UP, 0x30, true, kNone, kNone, "a media key"},
    };
    for (const auto& c : cases) EXPECT_EQ(keyCode(c.vk, c.scan, c.extended, c.character), c.want) << c.what;
}

// Handlers get characters and named keys as one int, so a named key at 255 or below could be taken
// for a character such as 0xfc, and two keys with one code could not be told apart.
TEST(WindowsKeyCode, KeysWithoutACharacterMapAboveEveryCharacterAndApart) {
    const unsigned vks[] = {VK_F1,      VK_F12,      VK_F24,      VK_LEFT,  VK_RIGHT,  VK_UP,    VK_DOWN,
                            VK_HOME,    VK_END,      VK_PRIOR,    VK_NEXT,  VK_INSERT, VK_PAUSE, VK_SCROLL,
                            VK_NUMLOCK, VK_CAPITAL,  VK_SNAPSHOT, VK_LWIN,  VK_RWIN,   VK_APPS,  VK_LSHIFT,
                            VK_RSHIFT,  VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU};
    // A set drops duplicates, so its size equals the number of keys only if no two share a code.
    std::set<int> codes;
    for (unsigned vk : vks) {
        // With scan code 0 and no extended flag the virtual key must be enough. The left and right
        // modifiers are therefore given by their own virtual keys here, not as VK_SHIFT with a
        // scan code.
        const int code = keyCode(vk, 0, false, kNone);
        EXPECT_GT(code, 255) << "virtual key " << vk;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), std::size(vks));
}

// The place is the last resort, so it must answer -1 for what it does not cover and not some
// neighbouring key's number.
TEST(WindowsKeyCode, PlacesOutsideTheMainBlockHaveNoNumber) {
    // Scan code 0x1e is the place of A only without the extended flag.
    EXPECT_EQ(keyAtPlace(0x1e, true), -1);
    EXPECT_EQ(keyAtPlace(0x3b, false), -1);  // F1 is named, not placed
    // Scan code 0 is what the test above passes for each key; it must not stand for a place.
    EXPECT_EQ(keyAtPlace(0x00, false), -1);
}

}  // namespace
