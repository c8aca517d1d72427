// Where input enters the kit: the platform layer calls these with kit key codes and window
// positions, and they reach the current application. Tests call them the same way.
#pragma once

namespace kit::events {

// Escape, after reaching the application, ends the frame loop.
void keyPressed(int key);
void keyReleased(int key);
void mouseMoved(int x, int y);
void mouseDragged(int x, int y, int button);
void mousePressed(int x, int y, int button);
void mouseReleased(int x, int y, int button);
void mouseEntered(int x, int y);
void mouseExited(int x, int y);
void windowResized(int w, int h);
// Files dropped on the window at (x, y), in window units: `count` paths as the platform has them.
void filesDropped(const char* const* paths, int count, float x, float y);

// A platform's raw pointer input, which core turns into the mouse events above. A pointer (a
// mouse, a pen, a finger, told apart by `pointer`) puts a button down or up at (x, y) in
// window units, where it was as the button changed: each pointer's presses are its own, so two
// fingers down are two presses. A release for which no press came (one that began outside the
// window), or a button put down again that is down already, is none. A move while the pointer
// holds a button is a drag with the last button pressed, which goes on outside the window;
// without one, a move outside the window is none.
void button(int button, bool down, int x, int y, int pointer = 0);
void pointerMoved(int x, int y, int pointer = 0);
// The host took the pointer over (a browser's pointercancel): what it held is released there.
void pointerCancelled(int x, int y, int pointer);
// Releases that will not come (the platform lost its hold on the buttons) are given up.
void buttonsLost();
bool anyButtonHeld();

}  // namespace kit::events
