// Render state resolved to plain numbers for one draw, and the GL side that applies only
// what changed since the previous draw.
#pragma once

#include "engine/render/Shader.h"

namespace Engine {

class Material;

struct ResolvedState {
    int cull, zWrite, zTest, blendSrc, blendDst, colorMask;
    int stencilRef, stencilReadMask, stencilWriteMask, stencilComp, stencilPass, stencilFail,
        stencilZFail;
    bool operator==(const ResolvedState&) const = default;
};

// Reads each value from the block, then the material, then the shader defaults.
ResolvedState Resolve(const RenderState& s, const PropertySet* block, const Material* material);

// GL enums for the engine numbering (exposed for tests).
unsigned GlCompare(int compareFunction);
unsigned GlStencilOp(int op);
unsigned GlBlendFactor(int factor);

class GlStateCache {
public:
    void Apply(const ResolvedState& s);
    // Forget what is applied (after foreign code such as the debug overlay touched GL).
    void Invalidate() { valid_ = false; }

private:
    ResolvedState cur_{};
    bool valid_ = false;
};

}  // namespace Engine
