// Libraries opened at run time stay loaded until the process ends: linked into the render
// tests, and preloaded into the sketch by the leak test.
//
// Closing the window closes the X display, and with it Mesa unloads its GL driver. The
// driver's static data still points at a few blocks it allocated once; unmapped, those
// pointers are no longer seen, and the leak checker reports the blocks as leaked from an
// unknown module. No suppression can name frames of a module that is gone, so the module is
// kept: this definition takes the place of the C library's for the whole process.
extern "C" int dlclose(void*) { return 0; }
