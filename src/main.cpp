#include "kit.h"
#include "ofApp.h"

int main() {
    ofSetupOpenGL(1024, 768, OF_WINDOW);
    ofRunApp(new ofApp());  // the runner owns the app and destroys it when the loop ends
    return 0;
}
