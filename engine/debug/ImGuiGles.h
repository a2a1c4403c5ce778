// Force-included into the packaged ImGui OpenGL 3 backend source: GL through libepoxy, and
// the desktop-only enums epoxy defines hidden so the backend takes its GLES paths.
#pragma once

#include <epoxy/gl.h>

#undef GL_POLYGON_MODE
#undef GL_CLIP_ORIGIN
