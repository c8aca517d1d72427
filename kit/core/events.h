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

}  // namespace kit::events
