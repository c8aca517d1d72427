// Windows keys to the kit's codes (core/keys.h): Backspace 127, Delete 8, Escape 27, Enter 13
// (the keypad's too), Tab 9; a key that gives a Latin-1 character under the current layout as
// that character; the keys without one by name; any other key by its place on the keyboard,
// above every character, numbered as the desktop numbers the same place. Pure: the virtual-key
// numbers are the only thing of Windows it needs.
#pragma once

namespace kit::windows {

// `character` is what the current layout gives the key (ToUnicodeEx), or -1 for none (a dead
// key, a control character); `scanCode` and `extended` are from the key message's lParam.
// -1 for a key without any code.
int keyCode(unsigned virtualKey, unsigned scanCode, bool extended, int character);

// The key at a place on the keyboard (its set-1 scan code, extended or not), as the desktop
// numbers that place above every character; -1 for a place it has no number for.
int keyAtPlace(unsigned scanCode, bool extended);

}  // namespace kit::windows
