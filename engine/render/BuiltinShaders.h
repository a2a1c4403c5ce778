// The engine's own shaders, built on first use and shared. Property names they read:
//   Unlit          _MainTex (+_ST), _Color; with Lit and VertexColor: _SrcBlend, _DstBlend,
//                  _ZWrite, _Cull choose blending, depth writes and culling (opaque default)
//   Lit            _MainTex (+_ST), _Color; directional light, ambient, blob shadows
//   VertexColor    vertex colours times _Color, lit
//   FogGround      Lit, darkened by _FOWColor where _FOWTex (screen space, red) is 0
//   FogOfWar       full-screen post-process drawn in place: the camera's image darkened by
//                  _FOWColor where _FOWTex is 0 (multiplying blend, no copy)
//   VisionCone     _Color, fading towards the rim (uv.y 0 eye .. 1 reach); each pixel once
//                  (stencil _StencilRef / _StencilComp / _StencilOp)
//   StencilMask    writes _StencilRef into the stencil only
//   StencilMasked  three passes whose stencil tests are _CompareFunction1..3, _StencilOp1..3
//                  with _StencilRef: opaque, opaque, and a _SilhouetteColor pass drawn where
//                  the object is hidden behind others
//   Particles      additive camera-facing quads: _MainTex, _TintColor, vertex colours
//   Line           camera-facing ribbons for trails and lines: _MainTex, _Color, vertex colours
//   UI             screen-pixel quads: _MainTex, vertex colours; keywords CW_ALPHA8 (alpha
//                  from the red channel, for glyph atlases) and CW_GREY (grey-out)
//   Blit           copies _MainTex
//   Normals        view-space normals (replacement shader; RenderType Opaque)
//   UIDepth        UI quads of a world-space canvas inside a camera's pass: the vertex z is
//                  the depth, tested against the scene (not written); same keywords as UI
#pragma once

#include "engine/render/Shader.h"

namespace Engine {

enum class BuiltinShader {
    Unlit,
    Lit,
    VertexColor,
    FogGround,
    FogOfWar,
    VisionCone,
    StencilMask,
    StencilMasked,
    Particles,
    Line,
    UI,
    Blit,
    Normals,
    UIDepth,
    Count
};

class BuiltinShaders {
public:
    static Shader& Get(BuiltinShader which);
    // By name as listed above, or nullptr.
    static Shader* Find(std::string_view name);
    // Drops compiled programs (the context is going away).
    static void ReleaseGpu();
};

}  // namespace Engine
