/*
 * Turns a fill share from 0 to 1 into a cut height for the material of the renderer on the same
 * object. Start and animated values both go through SetFill.
 */
#include "rendering/BakedSkinMesh/LiquidLevel.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Kestrune::BakedSkinMesh {

// Levels 0 and 2, fill 0.25 and y scale 3 give 0.5 * 3 = 1.5. A later change of scale shows only
// after another SetFill.
float LiquidLevel::CutHeight() const {
    const float local = emptyLevel + (fullLevel - emptyLevel) * fill_;
    return local * Owner().LossyScale().y;
}

void LiquidLevel::SetFill(float fill) {
    fill_ = std::clamp(fill, 0.f, 1.f);
    set_ = true;
    if (auto* r = Owner().GetComponent<Engine::Renderer>())
        if (Engine::Material* m = r->GetMaterial()) m->SetFloat("_FillAmount", CutHeight());
}

bool LiquidLevel::SetAnimatedFloat(std::string_view property, float value) {
    if (property != "fill") return false;
    SetFill(value);
    return true;
}

// A sampler may have set the fill before the first frame; else the authored one shows.
void LiquidLevel::Start() {
    SetFill(set_ ? fill_ : initialFill);
}

void LiquidLevel::Fields(Engine::FieldVisitor& f) {
    f("emptyLevel", emptyLevel);
    f("fullLevel", fullLevel);
    f("initialFill", initialFill);
}

}  // namespace Kestrune::BakedSkinMesh
