// BakedAnimator: plays baked clips of a BakedAnimationData. It picks the texture row to
// show (60 rows a second of game time, times the global and the clip's speed), blends from
// the previous clip while a transition lasts (the material mixes the two poses), follows
// clip-to-clip transitions, raises start and end notifications and tints the model for the
// toxic and power-up states. All pose work is the material's: per frame it writes five
// floats and a colour per visible renderer through one reused property block (on a
// BakedMeshRenderer, into the instance stream, so copies still draw as one call).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/time/Routine.h"
#include "framework/core/BaseMono.h"
#include "rendering/BakedSkinMesh/BakedAnimationData.h"

namespace Kestrune::BakedSkinMesh {

class BakedAnimator : public Core::BaseMono {
public:
    BakedAnimationData* bakedData = nullptr;
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    Engine::Ref<Engine::MeshFilter> meshFilter;  // optional: else the renderer holds the mesh
    std::vector<Engine::MaterialAsset*> materials;
    std::vector<Engine::MaterialAsset*> materialsAngry;

    const ClipData* prevClipData = nullptr;
    float prevFrame = 0.f;
    const ClipData* currentClipData = nullptr;
    float currentFrame = 0.f;
    float transitionTime = 0.f;
    float remainTransitionTime = 0.f;
    bool hasMpb = false;
    Engine::MaterialPropertyBlock mpb;
    float speed = 1.f;

    Engine::Event<const std::string&> OnAnimationStartEvent;
    Engine::Event<const std::string&> OnAnimationEndEvent;

    std::map<std::string, std::string> transitionDict;
    Engine::RoutineHandle animRoutine;
    bool isToxic = false;
    bool isPowerUp = false;

    bool IsInitialized() const { return isInitialized_; }
    bool IsCleaned() const { return isCleaned_; }

    void Initialize() override;
    void CleanUp() override;
    // An unknown name logs and leaves the current clip playing.
    void Play(const std::string& clipName, float normalizedTransitionTime);
    void SetTransition(std::map<std::string, std::string> transitions);
    void SetToxic(bool value) { isToxic = value; }
    void SetPowerUp(bool value) { isPowerUp = value; }
    void SetAngry(bool angry);
    void ShowFirstFrame();

    // Code-made material sets (tests, the preview) instead of the authored assets.
    void SetMaterials(std::vector<Engine::Material*> normal, std::vector<Engine::Material*> angry);

    void Fields(Engine::FieldVisitor& f) override;

    // One step of the playback routine (public for the routine and for benchmarks).
    void Advance(float deltaTime);
    void UpdateAnimation();

protected:
    void OnDestroy() override { CleanUp(); }

private:
    void CreateMesh();
    void UpdateMaterial();
    void OnAnimationStarted();
    void OnAnimationEnded();
    Engine::Routine Animate();
    std::vector<Engine::Material*> Resolve(const std::vector<Engine::MaterialAsset*>& list,
                                           const std::vector<Engine::Material*>& code) const;

    std::vector<Engine::Material*> codeMaterials_, codeMaterialsAngry_;
    bool endPending_ = false;
    bool isInitialized_ = false;
    bool isCleaned_ = false;
};

}  // namespace Kestrune::BakedSkinMesh
