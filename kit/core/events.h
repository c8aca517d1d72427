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

// A platform's raw pointer input, which core turns into the mouse events above. A button goes
// down or up at (x, y) in window units, where the pointer was as the button changed; it is
// pressed as often as it goes down (two fingers, two presses). A release for which no press
// came (one that began outside the window) is none. A move while a button is held is a drag
// with the last button pressed, which goes on outside the window; without one, a move outside
// the window is none.
void button(int button, bool down, int x, int y);
void pointerMoved(int x, int y);
// Releases that will not come (the platform lost its hold on the buttons) are given up.
void buttonsLost();
bool anyButtonHeld();

}  // namespace kit::events
