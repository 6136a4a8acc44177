// Linked into every program of a build with AddressSanitizer. LeakSanitizer looks for leaks at
// the program's end, and a block whose library was unloaded before then (Mesa's drivers, which
// GLVND and EGL load with a display and unload when it closes) is reported from an "unknown
// module", which no suppression can name; the globals that still held it are gone as well.
// So a library, once loaded, stays to the end.
extern "C" int dlclose(void*) { return 0; }
