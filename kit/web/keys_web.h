// The browser's key names to the codes the application receives (core/keys.h), as the
// desktop gives them: Backspace 127, Delete 8, Escape 27, Enter 13, Tab 9, printable keys as
// their characters, the rest by the names every platform shares. Pure C++, so the table is
// tested without a browser.
#pragma once

namespace kit::web {

// `key` is KeyboardEvent.key in UTF-8 (the symbol the current layout gives, so a French
// layout's 'a' arrives as 'a'), `location` KeyboardEvent.location (1 left, 2 right, 3
// keypad). -1 for keys the kit has no code for (dead keys, "Unidentified", media keys).
int keyCode(const char* key, int location);

}  // namespace kit::web
