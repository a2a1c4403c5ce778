// FOWCamera: the fog-of-war mask. Its camera sees only the cone mask objects and draws them
// into a one-channel texture the size of the screen; the shadow material reads it as
// "_FOWTex" and darkens what no cone shows. The texture follows the drawable size: when the
// window changes size it is made again at the new size (checked every late tick, so the
// component needs its lateTick flag).
#pragma once

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch::Effects {

class FOWCamera : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::Camera> camera;
    Engine::MaterialAsset* shadowMat = nullptr;

    Engine::RenderTexture* RenderTexture() const { return renderTexture_.get(); }
    // The material the texture is handed to (shadowMat's, or one set by code).
    Engine::Material* ShadowMaterial() const;
    void SetShadowMaterial(Engine::Material* m) { material_ = m; }

    void Initialize() override;
    // Remakes the texture when the screen no longer has its size.
    void LateTick() override;
    void CleanUp() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override { CleanUp(); }

private:
    void Create();
    std::unique_ptr<Engine::RenderTexture> renderTexture_;
    Engine::Material* material_ = nullptr;
};

// ShadowPostProcessingCamera: on the match camera; its image goes to the screen through the
// shadow material (full-screen pass), darkened by "_FOWColor" where the fog texture is black.
// The launcher picks the light or the dark colour for the chapter.
class ShadowPostProcessingCamera : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::Camera> camera;
    Engine::MaterialAsset* shadowMat = nullptr;
    Engine::Color lightColor{0.42f, 0.42f, 0.48f, 1.f};
    Engine::Color darkColor{0.06f, 0.06f, 0.09f, 1.f};

    Engine::Material* ShadowMaterial() const;
    void SetShadowMaterial(Engine::Material* m) { material_ = m; }
    // "_FOWColor" = darkColor in dark chapters, lightColor otherwise.
    void SetDark(bool dark);

    void DoEnable() override;
    void DoDisable() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Material* material_ = nullptr;
};

}  // namespace Cragwatch::Effects
