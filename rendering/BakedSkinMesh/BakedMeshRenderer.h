// BakedMeshRenderer: a mesh renderer for baked vertex animation that lets thousands of
// copies share one instanced draw. A property block would split every copy into its own
// draw call, so the five per-copy values (two frame rows, the blend weight and the tint)
// travel in the bottom row of the model matrix, which is (0, 0, 0, 1) for every affine
// transform; the baked shader reads them there and restores the row. Only the baked shader
// may be drawn by this renderer.
#pragma once

#include "engine/render/Renderer.h"

namespace Kestrune::BakedSkinMesh {

struct BakedInstanceValues {
    float offsetY1 = 0.f;
    float offsetY2 = 0.f;
    float offsetYLerp = 0.f;
    Engine::Color color = Engine::Color::White();
    float colorStrength = 0.f;
};

// The packed fourth-row value: 6 bits each of tint r, g, b and strength, plus 2 (so an
// unpacked matrix, whose corner is 1, is told apart and the shader uses the uniforms).
float PackTint(const Engine::Color& color, float strength);

class BakedMeshRenderer : public Engine::MeshRenderer {
public:
    // Takes "_OffsetY1", "_OffsetY2", "_OffsetYLerp", "_Color" and "_ColorStrength".
    void SetBakedBlock(const Engine::MaterialPropertyBlock& block);
    const Engine::MaterialPropertyBlock& BakedBlock() const { return baked_; }
    const BakedInstanceValues& Values() const { return values_; }
    Engine::Matrix4 ModelMatrix() const override;
    std::string TypeName() const override { return "BakedMeshRenderer"; }

private:
    Engine::MaterialPropertyBlock baked_;
    BakedInstanceValues values_;
    float packedTint_ = 2.f;
};

}  // namespace Kestrune::BakedSkinMesh
