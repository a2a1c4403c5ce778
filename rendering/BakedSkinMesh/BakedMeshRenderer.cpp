/*
 * Keeps the latest animation values of one copy and slips them into its model matrix.
 * SetBakedBlock unpacks the block and packs the tint once, so ModelMatrix only has to overwrite
 * four elements.
 */
#include "rendering/BakedSkinMesh/BakedMeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace Kestrune::BakedSkinMesh {

using namespace Engine;

// Green at strength 0.8 gives 63 << 12 | 50 = 258098, plus 2 is 258100.
float PackTint(const Color& c, float strength) {
    auto q = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 63.f));
    };
    uint32_t packed = (q(c.r) << 18) | (q(c.g) << 12) | (q(c.b) << 6) | q(strength);
    return static_cast<float>(packed) + 2.f;
}

void BakedMeshRenderer::SetBakedBlock(const MaterialPropertyBlock& block) {
    baked_ = block;
    values_.offsetY1 = block.GetFloat("_OffsetY1");
    // Without a second row the first is used, so a blend changes nothing.
    values_.offsetY2 = block.GetFloat("_OffsetY2", values_.offsetY1);
    values_.offsetYLerp = block.GetFloat("_OffsetYLerp");
    values_.color = block.GetColor("_Color", Color::White());
    values_.colorStrength = block.GetFloat("_ColorStrength");
    packedTint_ = PackTint(values_.color, values_.colorStrength);
}

Matrix4 BakedMeshRenderer::ModelMatrix() const {
    Matrix4 m = Owner().LocalToWorld();
    m[0][3] = values_.offsetY1;
    m[1][3] = values_.offsetY2;
    m[2][3] = values_.offsetYLerp;
    m[3][3] = packedTint_;
    return m;
}

}  // namespace Kestrune::BakedSkinMesh
