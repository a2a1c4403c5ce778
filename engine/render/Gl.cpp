#include "engine/render/Gl.h"

#include <string>

#include "engine/log/Log.h"

namespace Engine::Gl {

namespace {
bool& Flag() {
    static bool available = false;
    return available;
}
}  // namespace

unsigned& Gen() {
    static unsigned g = 0;
    return g;
}

bool Available() {
    return Flag();
}
void SetAvailable(bool available) {
    if (available && !Flag()) ++Gen();
    Flag() = available;
}
unsigned Generation() {
    return Gen();
}
bool IsEs() {
    // Asked per draw and per query: the loader's answer costs a library lookup (and its
    // allocations) every time, so it is kept for the life of the context.
    static unsigned askedIn = 0;
    static bool es = false;
    if (!Available()) return false;
    if (askedIn != Gen()) {
        es = !epoxy_is_desktop_gl();
        askedIn = Gen();
    }
    return es;
}

bool CheckErrors(const char* where) {
    if (!Available()) return true;
    bool clean = true;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        clean = false;
        Log::Error(std::string("GL error 0x") +
                   [&] {
                       char buf[16];
                       std::snprintf(buf, sizeof buf, "%04x", e);
                       return std::string(buf);
                   }() +
                   " after " + where);
    }
    return clean;
}

}  // namespace Engine::Gl
