// Shaders of the game's material effects, kept apart from the core set and found by name
// through BuiltinShaders::Find like the others. Property names they read:
//   BakedVertex   the pose from a vertex-animation texture: the vertex's column from its
//                 second UV (x = index / width), rows _OffsetY1 and _OffsetY2 (v, fractional
//                 rows round down) of _AnimTex decoded as (texel - 0.5) x _Magnitude, mixed
//                 towards the second pose by _OffsetYLerp; albedo _MainTex x _BaseColor tinted
//                 towards _Color by _ColorStrength; faceted lighting. The five per-copy values
//                 may instead come in the bottom row of the model matrix (see the baked
//                 renderer), so copies draw instanced. RenderType "BakedVertex".
//   Outline       Lit, plus a hull pushed out along the normals by _Outline (world units)
//                 in _OutlineColor, drawn behind the model (front faces culled)
//   LiquidWobble  a container filled to _FillAmount (object-space height above the centre)
//                 whose surface tilts by _WobbleX and _WobbleZ; _Color below, _TopColor for
//                 the surface seen through the cut (back faces)
#pragma once

#include <string_view>

#include "engine/render/Shader.h"

namespace Engine {

class EffectShaders {
public:
    // By name as listed above, or nullptr. Built on first use and shared.
    static Shader* Find(std::string_view name);
    static void ReleaseGpu();
};

}  // namespace Engine
