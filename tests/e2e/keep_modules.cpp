// keep_modules: preloaded into the sketch by the leak test. dlclose does nothing, so every
// library stays mapped until the process ends and the leak check at exit still sees the
// pointers that libraries hold in their own data.
extern "C" int dlclose(void*) { return 0; }
