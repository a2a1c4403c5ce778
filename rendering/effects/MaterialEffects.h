// Small components that feed material and camera settings to the effect shaders: the
// normals pre-pass camera, the stencil masking that the wall-hack power-up switches off,
// the outline thickness, a liquid's slosh and a floating bob.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "framework/core/BaseMono.h"
#include "framework/variables/Variables.h"

namespace Cragwatch::Effects {

// On a camera: a child "Normals camera" with the same settings renders the normals of every
// object whose shader's "RenderType" matches the normals shader's, one depth earlier, into
// a texture of the camera's size published as "_CameraNormalsTexture".
class NormalsReplacementShader : public Kestrune::Core::BaseMono {
public:
    std::string normalsShader = "Normals";  // a shader by name
    Engine::RenderTexture* renderTexture() const { return renderTexture_.get(); }
    Engine::Camera* camera() const { return normalsCamera_.Get(); }

    void Initialize() override;
    void CleanUp() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override { CleanUp(); }

private:
    std::unique_ptr<Engine::RenderTexture> renderTexture_;
    Engine::Ref<Engine::Camera> normalsCamera_;
};

// The three stencil tests of the masked materials: on (monsters show only where a sight
// cone marked the stencil) unless the wall hack is active when this enables; always off
// while disabled. The materials are shared, so this changes every object that uses them.
class AutoSetStencilMaterial : public Kestrune::Core::BaseMono {
public:
    Kestrune::Variables::BooleanVariable* wallHack = nullptr;  // the power-up's active flag
    std::vector<Engine::MaterialAsset*> materials;

    void DoEnable() override;
    void DoDisable() override;
    void Fields(Engine::FieldVisitor& f) override;
    // Code-made materials (tests, previews) besides the authored ones.
    std::vector<Engine::Material*> extraMaterials;

private:
    void Switch(bool on);
};

// "_Outline" = thickness on every renderer of its object and its active children, through
// each renderer's property block.
class AutoSetOutlineThickness : public Kestrune::Core::BaseMono {
public:
    float thickness = 0.01f;
    void DoEnable() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::MaterialPropertyBlock block_;
};

// A liquid that sloshes as its container moves and turns, settling back by Recovery; the
// amounts go to "_WobbleX" / "_WobbleZ" of the renderer's own material. Needs its tick flag.
class Wobble : public Kestrune::Core::BaseMono {
public:
    float MaxWobble = 0.03f;
    float WobbleSpeed = 1.f;
    float Recovery = 1.f;

    Engine::Vector3 velocity{0.f};
    Engine::Vector3 angularVelocity{0.f};
    Engine::Ref<Engine::Renderer> rend;
    Engine::Vector3 lastPos{0.f};
    Engine::Vector3 lastRot{0.f};
    float wobbleAmountX = 0.f;
    float wobbleAmountZ = 0.f;
    float wobbleAmountToAddX = 0.f;
    float wobbleAmountToAddZ = 0.f;
    float pulse = 0.f;
    float time = 0.5f;

    void Initialize() override;
    void Tick() override;
    void Fields(Engine::FieldVisitor& f) override;
};

// Bobs its object up and down around where it started: position = start - up x
// sin((game time + offset) x period) x height, with a random offset per object.
class WaterBob : public Kestrune::Core::BaseMono {
public:
    float height = 0.1f;
    float period = 1.f;
    Engine::Vector3 initialPosition{0.f};
    float offset = 0.f;

    void Initialize() override;
    void Tick() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch::Effects
