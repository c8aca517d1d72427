// Desktop keys to the kit's codes (core/keys.h). Keys reach the application as the symbol
// they give under the current layout, not as the place on the keyboard GLFW's key token
// names: Backspace 127, Delete 8, Escape 27, Enter 13, Tab 9, printable keys (the keypad's
// too) as their Latin-1 characters, the rest as the names of core/keys.h. Pure tables, built
// without a window, GLFW or X connection.
#pragma once

namespace kit::desktop {

// The kit code of an X keysym; -1 for a symbol without one.
int keySymbolCode(unsigned long symbol);
// The code for a key event: from its symbol; without a symbol (0, NoSymbol), from the GLFW
// key token; with a symbol that has no code (a dead key, a letter beyond Latin-1), the key's
// place above every character.
int keyCode(unsigned long symbol, int glfwKey, int mods);
// GLFW key and modifier bits to a code as the US layout gives it, for where no symbol is to
// be had.
int keyCode(int glfwKey, int mods);
// The code for a key event from the name the layout gives a printable key (glfwGetKeyName's
// UTF-8, the key's character without modifiers), with Shift and Caps Lock applied to letters;
// a shifted key whose character is the US layout's takes the US shifted character, another
// stays as named (the name says nothing of what Shift gives it). Without a name, or with
// one of more than a character, from the GLFW key token; a character beyond Latin-1 gives
// the key's place above every character.
int keyCodeFromName(const char* name, int glfwKey, int mods);
// The code the current layout gives a key: layout_x11.cpp or layout_glfw.cpp, as the build has.
int layoutKeyCode(int glfwKey, int scancode, int mods);
// GLFW mouse button to the kit's: left 0, middle 1, right 2, others as GLFW numbers them.
int mouseButton(int glfwButton);

}  // namespace kit::desktop
