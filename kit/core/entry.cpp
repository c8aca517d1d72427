// The kit's two entry points, on the platform the program runs on.
#include <memory>
#include <new>

#include "core/context.h"
#include "core/run.h"
#include "kit.h"

void ofSetupOpenGL(int w, int h, ofWindowMode mode) {
    kit::Platform& p = kit::systemPlatform();
    kit::speakThrough(p);
    p.startProgram();
    std::string whyNot;
    bool opened = false;
    try {
        opened = kit::openWindow(p, {w, h}, mode == OF_FULLSCREEN, p.requestedPath(), whyNot);
    } catch (const std::bad_alloc&) {
        whyNot = "out of memory";
    }
    if (!opened) p.cannotOpen(whyNot);
}

int ofRunApp(ofBaseApp* app) {
    std::shared_ptr<ofBaseApp> owner(app);
    if (!kit::windowOpen()) ofSetupOpenGL(1024, 768, OF_WINDOW);
    if (!kit::windowOpen()) return 0;  // a page that could not open says so; a desktop never gets here
    kit::Context& c = kit::context();
    c.app = owner.get();
    try {
        owner->setup();
    } catch (const std::bad_alloc&) {
        c.app = nullptr;
        kit::closeWindow();
        kit::systemPlatform().cannotOpen("out of memory");
        return 0;
    }
    // Blocking where the platform's loop is (a desktop), returning at once where the host
    // calls the frames (a page): either way the application goes when the loop ends.
    kit::systemPlatform().runLoop([owner]() mutable {
        if (!owner) return false;
        if (kit::stopRequested()) {
            kit::context().app = nullptr;
            owner.reset();
            kit::closeWindow();
            return false;
        }
        kit::runFrame(*owner);
        return true;
    });
    return 0;
}
