// GL entry points (through libepoxy) and the one switch that says whether a context exists.
// Every render object checks Gl::Available() before touching GL, so the same code runs with
// the null backend (no display) where it keeps CPU-side data only.
#pragma once

#include <epoxy/gl.h>

namespace Engine::Gl {

bool Available();
// Set by the window when a context is made current, cleared when it goes away.
void SetAvailable(bool available);
// Bumped for every new context: GL names from an older one are stale and must be recreated.
unsigned Generation();
// True on OpenGL ES, false on desktop core profile.
bool IsEs();
// Logs and clears pending GL errors; returns true when there were none.
bool CheckErrors(const char* where);

}  // namespace Engine::Gl
