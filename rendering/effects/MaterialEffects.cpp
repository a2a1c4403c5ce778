/*
 * Feeds per-frame and on-enable values to shaders by property name, and moves bobbing objects. The
 * normals component owns a texture and a child camera that renders into it, and publishes the
 * texture globally until clean-up. Stencil and outline settings are written when their component
 * enables, so later changes to their inputs wait for the next enable. Wobble and bob store a
 * starting state on initialize and work from it every tick.
 */
#include "rendering/effects/MaterialEffects.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

namespace Cragwatch::Effects {

using namespace Engine;

void NormalsReplacementShader::Initialize() {
    BaseMono::Initialize();
    auto* own = Owner().GetComponent<Camera>();
    Shader* shader = BuiltinShaders::Find(normalsShader);
    if (!own || !shader) {
        Log::Error("NormalsReplacementShader on \"" + Owner().Name() +
                   "\" needs a camera and a known normals shader");
        // Leaves renderTexture_ empty, which CleanUp reads as nothing to undo.
        return;
    }
    renderTexture_ = std::make_unique<RenderTexture>(std::max(1, own->PixelWidth()),
                                                     std::max(1, own->PixelHeight()), 24,
                                                     TextureFormat::RGBA8, "camera normals");
    Graphics::Instance().SetGlobalTexture("_CameraNormalsTexture", renderTexture_.get());
    SceneObject& child = Owner().CreateChild("Normals camera");
    auto& cam = child.AddComponent<Camera>();
    // The copy comes first so that the target, replacement shader and depth set below are not
    // overwritten by it.
    cam.CopyFrom(*own);
    cam.SetTargetTexture(renderTexture_.get());
    cam.SetReplacementShader(shader, "RenderType");
    cam.depth = own->depth - 1.f;
    normalsCamera_.Reset(&cam);
}

void NormalsReplacementShader::CleanUp() {
    BaseMono::CleanUp();
    if (!renderTexture_) return;
    if (normalsCamera_) normalsCamera_->SetTargetTexture(nullptr);
    auto& g = Graphics::Instance();
    // Another camera may have published its own texture under this name; that one is left in
    // place.
    if (g.Globals().GetTexture("_CameraNormalsTexture") == renderTexture_.get())
        g.SetGlobalTexture("_CameraNormalsTexture", nullptr);
    renderTexture_->Release();
    renderTexture_.reset();
}

void NormalsReplacementShader::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("normalsShader", normalsShader);
}

void AutoSetStencilMaterial::Switch(bool on) {
    // Engine numbering: 3 equal, 4 less-or-equal; operations 0 keep, 3 increment-saturate.
    const int values[6] = {on ? 3 : 0, on ? 3 : 0, on ? 3 : 0, 0, on ? 4 : 0, 0};
    // Paired with the values by index: on writes 3, 3, 3, 0, 4, 0 and off writes six zeros.
    const char* names[6] = {"_CompareFunction1", "_StencilOp1",       "_CompareFunction2",
                            "_StencilOp2",       "_CompareFunction3", "_StencilOp3"};
    // A copy, so the authored materials are not appended to extraMaterials again at each switch.
    std::vector<Material*> all = extraMaterials;
    for (MaterialAsset* a : materials)
        if (a) all.push_back(a->Get());
    for (Material* m : all)
        for (int i = 0; i < 6; ++i) m->SetInt(names[i], values[i]);
}

void AutoSetStencilMaterial::DoEnable() {
    BaseMono::DoEnable();
    // A missing flag counts as no wall hack, so the masking goes on.
    Switch(!(wallHack && wallHack->Value()));
}

void AutoSetStencilMaterial::DoDisable() {
    BaseMono::DoDisable();
    Switch(false);
}

void AutoSetStencilMaterial::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("wallHack", wallHack);
    f("materials", materials);
}

void AutoSetOutlineThickness::DoEnable() {
    BaseMono::DoEnable();
    std::vector<Renderer*> list;
    Owner().GetComponentsInChildren<Renderer>(list);
    for (Renderer* r : list) {
        // Reading the renderer's block first keeps its other properties, and replaces what the
        // shared block_ held from the previous renderer.
        r->GetPropertyBlock(block_);
        block_.SetFloat("_Outline", thickness);
        r->SetPropertyBlock(block_);
    }
}

void AutoSetOutlineThickness::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("thickness", thickness);
}

void Wobble::Initialize() {
    BaseMono::Initialize();
    rend.Reset(Owner().GetComponent<Renderer>());
    // Without this starting pose the first tick would take the distance from the origin as a
    // sudden move.
    lastPos = Owner().Position();
    lastRot = Owner().EulerAnglesWorld();
}

void Wobble::Tick() {
    BaseMono::Tick();
    float dt = Time::DeltaTime();
    time += dt;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); };
    // The clamped factor lets a long frame settle the slosh to zero but not past it: 0.02 at dt
    // 0.1 and Recovery 1 becomes 0.018.
    wobbleAmountToAddX = lerp(wobbleAmountToAddX, 0.f, dt * Recovery);
    wobbleAmountToAddZ = lerp(wobbleAmountToAddZ, 0.f, dt * Recovery);
    // WobbleSpeed is in swings per second; 1 gives about 6.28 radians per second.
    pulse = 2.f * 3.14159265f * WobbleSpeed;
    wobbleAmountX = wobbleAmountToAddX * std::sin(pulse * time);
    wobbleAmountZ = wobbleAmountToAddZ * std::sin(pulse * time);
    if (rend) {
        if (Material* m = rend->GetMaterial()) {
            m->SetFloat("_WobbleX", wobbleAmountX);
            m->SetFloat("_WobbleZ", wobbleAmountZ);
        }
    }
    if (dt <= 0.f) return;  // a frozen frame moves nothing and would divide by zero
    Vector3 pos = Owner().Position();
    Vector3 rot = Owner().EulerAnglesWorld();
    // Old minus new, so the push points against the movement.
    velocity = (lastPos - pos) / dt;
    angularVelocity = rot - lastRot;
    // The clamp limits what one tick adds, not the running sum: with MaxWobble 0.03 a speed of 0.5
    // adds 0.015, and 1 or more adds 0.03. It reaches the material on the next tick.
    wobbleAmountToAddX +=
        std::clamp((velocity.x + angularVelocity.z * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
    wobbleAmountToAddZ +=
        std::clamp((velocity.z + angularVelocity.x * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
    lastPos = pos;
    lastRot = rot;
}

void Wobble::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("MaxWobble", MaxWobble);
    f("WobbleSpeed", WobbleSpeed);
    f("Recovery", Recovery);
}

void WaterBob::Initialize() {
    BaseMono::Initialize();
    initialPosition = Owner().Position();
    // Maps 0..1 onto 1..-1, a shift in seconds that keeps neighbouring objects out of step.
    offset = 1.f - 2.f * Random::Shared().Range(0.f, 1.f);
}

void WaterBob::Tick() {
    BaseMono::Tick();
    // Measured from the stored start, so no drift builds up, but a move made by other code is
    // overwritten.
    Owner().SetPosition(initialPosition -
                        Owner().Up() * std::sin((Time::GameTime() + offset) * period) * height);
}

void WaterBob::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("height", height);
    f("period", period);
}

}  // namespace Cragwatch::Effects
