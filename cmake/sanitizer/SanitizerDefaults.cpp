// Built into every executable of the sanitizer build, so that a run by hand checks the same
// way the tests do and reports only our own leaks.
//
// The GL driver (Mesa's, loaded by EGL or GLX at run time) keeps a few process-lifetime
// allocations of its own. It is also unloaded before the leak check runs, so its frames
// would be named after whatever library later took its addresses and no suppression could
// match them. Libraries therefore stay loaded in this build (dlclose does nothing), and the
// driver's libraries are suppressed by name.
#include <dlfcn.h>

extern "C" {

// Interposes the C library's dlclose for every library of the process.
int dlclose(void*) {
    return 0;
}

const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libglapi.so\n"
           "leak:libLLVM\n"
           "leak:libdrm\n"
           // The desktop session bus that SDL opens under X11 keeps its connection buffers.
           "leak:libdbus-1.so\n";
}

}  // extern "C"
