// LiquidLevel: how full a liquid drawn with the liquid shader is, as a float a clip can
// animate ("fill": 0 empty, 1 full), so clip samplers fill a tank (the food goal's juice tanks).
// The shader cuts the liquid at "_FillAmount", a height in world units above the object's
// centre; this maps the fill onto the authored local heights of the empty and the full
// surface, times the object's world scale, so a tank placed at any size fills to its rim.
// The value goes to the renderer's own material, beside the wobble's tilt.
#pragma once

#include <string_view>

#include "engine/animation/AnimationEvents.h"
#include "engine/core/Component.h"

namespace Kestrune::BakedSkinMesh {

class LiquidLevel : public Engine::Component, public Engine::AnimatedPropertyReceiver {
public:
    float emptyLevel = -0.5f;  // local height of the surface when empty
    float fullLevel = 0.5f;    // and when full
    float initialFill = 0.f;   // shown until something sets the fill

    float Fill() const { return fill_; }
    // Clamped to [0, 1].
    void SetFill(float fill);
    // The shader's cut height for the current fill.
    float CutHeight() const;
    bool SetAnimatedFloat(std::string_view property, float value) override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Start() override;

private:
    float fill_ = 0.f;
    bool set_ = false;
};

}  // namespace Kestrune::BakedSkinMesh
