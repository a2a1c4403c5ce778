/*
 * Drives playback of baked clips by turning elapsed time into texture rows and handing them to the
 * renderer. Initialize sets up mesh and materials, starts the default clip and then a routine that
 * calls Advance once per frame; Advance moves the row counters, and UpdateAnimation writes the
 * result into the property block. Play swaps the clip and keeps the old one as the blend source. A
 * finished clip loops, follows its entry in the transition table or holds its last row.
 */
#include "rendering/BakedSkinMesh/BakedAnimator.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "rendering/BakedSkinMesh/BakedMeshRenderer.h"

namespace Kestrune::BakedSkinMesh {

using namespace Engine;

namespace {
// Playback walks 60 texture rows per second at speed 1: clips are baked at 60 samples a second.
constexpr float RowsPerSecond = 60.f;
// A share of the next clip's duration, not seconds: a 2 second clip blends in over 0.2 seconds.
constexpr float FollowUpBlend = 0.1f;
const Color PowerUpTint(1.f, 235.f / 255.f, 4.f / 255.f, 1.f);
const Color ToxicTint(0.f, 1.f, 0.f, 1.f);
constexpr float TintStrength = 0.8f;
}  // namespace

// A non-empty code-made set replaces the authored list entirely; empty slots in the authored list
// are skipped.
std::vector<Material*> BakedAnimator::Resolve(const std::vector<MaterialAsset*>& list,
                                              const std::vector<Material*>& code) const {
    if (!code.empty()) return code;
    std::vector<Material*> out;
    for (MaterialAsset* a : list)
        if (a) out.push_back(a->Get());
    return out;
}

void BakedAnimator::SetMaterials(std::vector<Material*> normal, std::vector<Material*> angry) {
    codeMaterials_ = std::move(normal);
    codeMaterialsAngry_ = std::move(angry);
}

// The flag is set before the checks, so a call that fails for lack of data or a default clip is
// not retried.
void BakedAnimator::Initialize() {
    if (isInitialized_) return;
    BaseMono::Initialize();
    isInitialized_ = true;
    isToxic = false;
    isPowerUp = false;
    if (!bakedData) {
        Log::Error("BakedAnimator on \"" + Owner().Name() + "\" names no baked data");
        return;
    }
    bakedData->CacheDict();
    CreateMesh();
    UpdateMaterial();
    const ClipData* def = bakedData->DefaultClip();
    if (!def) {
        Log::Error("BakedAnimator on \"" + Owner().Name() + "\": \"" + bakedData->AssetName() +
                   "\" has no default clip");
        return;
    }
    Play(def->name, 0.f);
    // Copies start at different rows so a crowd does not move in step.
    if (currentClipData && currentClipData->frameEnd > currentClipData->frameStart)
        currentFrame = static_cast<float>(
            Random::Shared().Range(currentClipData->frameStart, currentClipData->frameEnd));
    // On an inactive object no routine starts here, so the rows then move only if Advance is
    // called from elsewhere.
    if (IsActiveAndEnabled()) animRoutine = StartRoutine(Animate());
}

void BakedAnimator::CleanUp() {
    if (isCleaned_) return;
    BaseMono::CleanUp();
    isCleaned_ = true;
    if (animRoutine) {
        StopRoutine(animRoutine);
        animRoutine = {};
    }
}

// The transition is a fraction of the new clip's duration: 0.1 of a 1.5 second clip blends for
// 0.15 seconds.
void BakedAnimator::Play(const std::string& clipName, float normalizedTransitionTime) {
    if (!bakedData) return;
    const ClipData* next = bakedData->GetClipData(clipName);
    if (!next) return;  // logged by the lookup; the current clip goes on
    prevClipData = currentClipData;
    prevFrame = currentFrame;
    currentClipData = next;
    currentFrame = static_cast<float>(next->frameStart);
    // Drops an end still waiting for the old clip, which would otherwise be raised for the new
    // one.
    endPending_ = false;
    transitionTime = remainTransitionTime = next->duration * normalizedTransitionTime;
    // Comes last, so a listener that calls Play again finds the state complete.
    OnAnimationStarted();
}

void BakedAnimator::SetTransition(std::map<std::string, std::string> transitions) {
    transitionDict = std::move(transitions);
}

// Does nothing without angry materials, so such a model keeps its normal look.
void BakedAnimator::SetAngry(bool angry) {
    std::vector<Material*> alt = Resolve(materialsAngry, codeMaterialsAngry_);
    if (alt.empty() || !meshRenderer) return;
    meshRenderer->SetSharedMaterials(angry ? alt : Resolve(materials, codeMaterials_));
}

// Shows a still pose without raising events or starting the routine. With no previous clip, both
// rows are the same and no blend shows.
void BakedAnimator::ShowFirstFrame() {
    if (!bakedData) return;
    bakedData->CacheDict();
    CreateMesh();
    UpdateMaterial();
    const ClipData* def = bakedData->DefaultClip();
    if (!def) return;
    prevClipData = nullptr;
    currentClipData = bakedData->GetClipData(def->name);
    currentFrame = static_cast<float>(def->frameStart);
    UpdateAnimation();
}

void BakedAnimator::CreateMesh() {
    if (!bakedData) return;
    // Authored objects have no mesh filter: the renderer then takes the mesh itself.
    if (meshFilter)
        meshFilter->SetSharedMesh(bakedData->Mesh());
    else if (meshRenderer)
        meshRenderer->SetMesh(bakedData->Mesh());
}

// Prepares both sets, so SetAngry can swap them without further setup.
void BakedAnimator::UpdateMaterial() {
    if (!bakedData) return;
    Texture* tex = bakedData->Texture();
    for (const auto* set : {&materials, &materialsAngry}) {
        const auto& code = set == &materials ? codeMaterials_ : codeMaterialsAngry_;
        for (Material* m : Resolve(*set, code)) {
            m->SetTexture("_AnimTex", tex);
            m->SetFloat("_Magnitude", bakedData->Magnitude());
        }
    }
}

void BakedAnimator::OnAnimationStarted() {
    if (currentClipData) OnAnimationStartEvent.Invoke(currentClipData->name);
}

void BakedAnimator::OnAnimationEnded() {
    if (!currentClipData) return;
    const ClipData* ended = currentClipData;
    OnAnimationEndEvent.Invoke(ended->name);
    if (currentClipData != ended) return;  // a listener already chose the next clip
    if (ended->loop) {
        currentFrame = static_cast<float>(ended->frameStart);
        OnAnimationStarted();
        return;
    }
    // Without an entry the row counter stays at or past frameEnd, so Advance neither moves it nor
    // raises the end again.
    if (auto it = transitionDict.find(ended->name); it != transitionDict.end())
        Play(it->second, FollowUpBlend);
}

// The end is raised one step late, so the last row is shown before the clip rewinds or changes.
// From row 28 of a clip ending at 29, a step of 1/30 second adds 2 and gives 30, drawn as 29; the
// next call raises the end. A clip of a single row never ends.
void BakedAnimator::Advance(float dt) {
    if (endPending_) {
        endPending_ = false;
        OnAnimationEnded();
    }
    if (remainTransitionTime > 0.f) remainTransitionTime -= dt;
    // The outgoing clip keeps moving during the blend, but stops at its last row instead of
    // looping.
    if (prevClipData && prevFrame < static_cast<float>(prevClipData->frameEnd))
        prevFrame += speed * prevClipData->speed * dt * RowsPerSecond;
    if (currentClipData && currentFrame < static_cast<float>(currentClipData->frameEnd)) {
        currentFrame += speed * currentClipData->speed * dt * RowsPerSecond;
        if (currentFrame >= static_cast<float>(currentClipData->frameEnd)) endPending_ = true;
    }
    UpdateAnimation();
}

Routine BakedAnimator::Animate() {
    UpdateAnimation();
    for (;;) {
        NextFrame next;
        co_await next;
        Advance(Time::DeltaTime());
    }
}

void BakedAnimator::UpdateAnimation() {
    if (!meshRenderer || !bakedData || !currentClipData) return;
    // Only the write is skipped while hidden; Advance still counts, so the model reappears at the
    // right row.
    if (!meshRenderer->IsVisible()) return;
    auto* baked = dynamic_cast<BakedMeshRenderer*>(meshRenderer.Get());
    // The block starts from what the renderer already holds, so its other properties survive the
    // later writes.
    if (!hasMpb) {
        hasMpb = true;
        if (baked)
            mpb = baked->BakedBlock();
        else
            meshRenderer->GetPropertyBlock(mpb);
    }
    Texture* tex = bakedData->Texture();
    float height = static_cast<float>(std::max(1, tex ? tex->Height() : 1));
    // Clamping matters because a step can overshoot frameEnd, and the rows beyond may belong to
    // another clip.
    auto row = [](const ClipData& c, float frame) {
        return std::clamp(frame, static_cast<float>(c.frameStart), static_cast<float>(c.frameEnd));
    };
    float y1 = row(*currentClipData, currentFrame) / height;
    float y2 = prevClipData ? row(*prevClipData, prevFrame) / height : y1;
    // Falls from 1 to 0 as the transition runs out: 0.15 of 0.2 seconds left gives 0.75. The clamp
    // covers a remainder below zero.
    float lerp =
        transitionTime > 0.f ? std::clamp(remainTransitionTime / transitionTime, 0.f, 1.f) : 0.f;
    mpb.SetFloat("_OffsetY1", y1);
    mpb.SetFloat("_OffsetY2", y2);
    mpb.SetFloat("_OffsetYLerp", lerp);
    // Power-up wins when both states are set.
    mpb.SetColor("_Color", isPowerUp ? PowerUpTint : (isToxic ? ToxicTint : Color::White()));
    mpb.SetFloat("_ColorStrength", isPowerUp || isToxic ? TintStrength : 0.f);
    if (baked)
        baked->SetBakedBlock(mpb);
    else
        meshRenderer->SetPropertyBlock(mpb);
}

void BakedAnimator::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("bakedData", bakedData);
    f("meshRenderer", meshRenderer);
    f("meshFilter", meshFilter);
    f("materials", materials);
    f("materialsAngry", materialsAngry);
    f("speed", speed);
}

}  // namespace Kestrune::BakedSkinMesh
