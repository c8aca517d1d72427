// The codes keys reach the application with, named once for every platform. Keys that give
// a character arrive as that character (its Unicode code point); these few as ASCII control
// codes: Tab, Return and Escape as their own, Backspace as DEL (127) and Delete as BS (8),
// the kit's way round, which the sketches written for it expect; keys without a character
// above every Latin-1 one, from kFirstWithoutCharacter. Every platform maps its own keys onto these names, so
// a key gives the same code on the desktop and in the browser.
#pragma once

namespace kit::keys {

constexpr int kDelete = 8;
constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kBackspace = 127;

// Above this, keys without a character, numbered as GLFW numbers its keys: the numbering the
// kit has always had, and one that leaves room for every key GLFW knows.
constexpr int kFirstWithoutCharacter = 256;

constexpr int kInsert = kFirstWithoutCharacter + 260;
constexpr int kRight = kFirstWithoutCharacter + 262;
constexpr int kLeft = kFirstWithoutCharacter + 263;
constexpr int kDown = kFirstWithoutCharacter + 264;
constexpr int kUp = kFirstWithoutCharacter + 265;
constexpr int kPageUp = kFirstWithoutCharacter + 266;
constexpr int kPageDown = kFirstWithoutCharacter + 267;
constexpr int kHome = kFirstWithoutCharacter + 268;
constexpr int kEnd = kFirstWithoutCharacter + 269;
constexpr int kCapsLock = kFirstWithoutCharacter + 280;
constexpr int kScrollLock = kFirstWithoutCharacter + 281;
constexpr int kNumLock = kFirstWithoutCharacter + 282;
constexpr int kPrintScreen = kFirstWithoutCharacter + 283;
constexpr int kPause = kFirstWithoutCharacter + 284;
constexpr int kF1 = kFirstWithoutCharacter + 290;  // F1 to F25 in order
constexpr int kF25 = kF1 + 24;
constexpr int kLeftShift = kFirstWithoutCharacter + 340;
constexpr int kLeftControl = kFirstWithoutCharacter + 341;
constexpr int kLeftAlt = kFirstWithoutCharacter + 342;
constexpr int kLeftSuper = kFirstWithoutCharacter + 343;
constexpr int kRightShift = kFirstWithoutCharacter + 344;
constexpr int kRightControl = kFirstWithoutCharacter + 345;
constexpr int kRightAlt = kFirstWithoutCharacter + 346;  // AltGr too
constexpr int kRightSuper = kFirstWithoutCharacter + 347;
constexpr int kMenu = kFirstWithoutCharacter + 348;

}  // namespace kit::keys
