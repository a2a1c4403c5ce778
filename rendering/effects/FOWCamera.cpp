/*
 * Renders a half-size sight mask and hands it to the shadow material, which a second camera
 * component runs as a full-screen pass. The mask is made on initialize, remade when its size no
 * longer fits the screen and released on clean-up. Camera and material get plain pointers to it,
 * so each step must repoint them. In both components a material set by code wins over the authored
 * one.
 */
#include "rendering/effects/FOWCamera.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/render/Screen.h"

namespace Cragwatch::Effects {

using namespace Engine;

namespace {
// The sight mask is smooth shapes: half the screen's size, filtered back up by the fog pass,
// looks the same for a quarter of the fill.
int MaskSize(int screen) {
    // Rounds down, so 1081 gives 540; the minimum of 1 avoids an empty texture on a zero-sized
    // screen.
    return std::max(1, screen / 2);
}
}  // namespace

Material* FOWCamera::ShadowMaterial() const {
    if (material_) return material_;
    return shadowMat ? shadowMat->Get() : nullptr;
}

void FOWCamera::Create() {
    int w = MaskSize(Screen::Width()), h = MaskSize(Screen::Height());
    if (renderTexture_) renderTexture_->Release();
    renderTexture_ = std::make_unique<Engine::RenderTexture>(w, h, 0, TextureFormat::R8, "FOW");
    // The old texture is gone by now, so both users need the new pointer at once.
    if (camera) camera->SetTargetTexture(renderTexture_.get());
    if (Material* m = ShadowMaterial()) m->SetTexture("_FOWTex", renderTexture_.get());
}

void FOWCamera::Initialize() {
    BaseMono::Initialize();
    Create();
}

void FOWCamera::LateTick() {
    BaseMono::LateTick();
    if (!renderTexture_) return;
    if (renderTexture_->Width() != MaskSize(Screen::Width()) ||
        renderTexture_->Height() != MaskSize(Screen::Height()))
        Create();
}

void FOWCamera::CleanUp() {
    BaseMono::CleanUp();
    // Stops a repeated call, such as OnDestroy after an explicit clean-up.
    if (!renderTexture_) return;
    // Unhooks only this object's own texture; another may have been set since.
    if (camera && camera->TargetTexture() == renderTexture_.get())
        camera->SetTargetTexture(nullptr);
    if (Material* m = ShadowMaterial(); m && m->GetTexture("_FOWTex") == renderTexture_.get())
        m->SetTexture("_FOWTex", nullptr);
    renderTexture_->Release();
    renderTexture_.reset();
}

void FOWCamera::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("camera", camera);
    f("shadowMat", shadowMat);
}

Material* ShadowPostProcessingCamera::ShadowMaterial() const {
    if (material_) return material_;
    return shadowMat ? shadowMat->Get() : nullptr;
}

void ShadowPostProcessingCamera::SetDark(bool dark) {
    if (Material* m = ShadowMaterial()) m->SetColor("_FOWColor", dark ? darkColor : lightColor);
}

void ShadowPostProcessingCamera::DoEnable() {
    BaseMono::DoEnable();
    if (camera) camera->SetPostProcess(ShadowMaterial());
}

void ShadowPostProcessingCamera::DoDisable() {
    BaseMono::DoDisable();
    if (camera && camera->PostProcess() == ShadowMaterial()) camera->SetPostProcess(nullptr);
}

void ShadowPostProcessingCamera::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("camera", camera);
    f("shadowMat", shadowMat);
    f("lightColor", lightColor);
    f("darkColor", darkColor);
}

}  // namespace Cragwatch::Effects
