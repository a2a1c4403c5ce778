/*
 * Builds a row of badges from the manager's activated power-ups and keeps each badge in step with
 * its power-up. PowerUpInfos clears the old row, spawns a widget per power-up and calls Setup on
 * it, which subscribes the badge to OnChanged. From then on the badge redraws itself on each
 * change, and a tap runs a chain of tweens on its bubble. CleanUp and OnDestroy both undo the
 * subscription and the tweens.
 */
#include "game/powerupui/PowerUpInfos.h"

#include "engine/core/Fields.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIRenderer.h"
#include "game/powerupui/Spawn.h"

namespace Cragwatch::UI {

// --- badge ---

void PowerUpInfo::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("icon", icon);
    f("panel", panel);
    f("desc", desc);
    f("button", button);
}

void PowerUpInfo::Initialize() {
    BaseMono::Initialize();
    // Setting up again must not add a second click listener, so the wiring is done once per
    // object.
    if (wired_) return;
    wired_ = true;
    if (button) button->m_OnClick.AddListener([this] { OnTap(); });
}

void PowerUpInfo::Unsubscribe() {
    // The subscription is removed from `subscribed_`, not from the public `powerUp`, which may
    // have been reassigned since. A zero token means there is none.
    if (subscribed_ && token_) subscribed_->OnChanged.Remove(token_);
    subscribed_ = nullptr;
    token_ = 0;
}

void PowerUpInfo::Setup(PowerUp* shown) {
    Unsubscribe();
    StopBubble();
    powerUp = shown;
    if (!powerUp) return;
    subscribed_ = powerUp;
    token_ = powerUp->OnChanged.Add([this] { OnPowerUpChanged(); });
    if (auto* image = icon.Get())
        if (Engine::TextureAsset* asset = powerUp->Icon())
            if (Engine::Texture* tex = asset->Get())
                image->SetTexture(Engine::UI::UIRenderer::Instance().Register(*tex),
                                  Engine::Vector2(static_cast<float>(tex->Width()),
                                                  static_cast<float>(tex->Height())));
    if (desc) desc->SetText(powerUp->Desc());
    if (auto* bubble = panel.Get()) {
        // Laid out after the text is set, so the bubble's size fits this description when it
        // opens.
        if (auto* rt = bubble->GetComponent<Engine::UI::RectTransform>())
            Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
        bubble->SetActive(false);
        Engine::Vector3 s = bubble->LocalScale();
        bubble->SetLocalScale(Engine::Vector3(0.f, s.y, s.z));
    }
    // OnChanged reports later changes alone, so the first look has to be applied here.
    OnPowerUpChanged();
}

void PowerUpInfo::OnPowerUpChanged() {
    auto* image = icon.Get();
    if (!image || !powerUp) return;
    bool active = powerUp->Activated;
    image->SetAlpha(active ? 1.f : SpentAlpha);
    image->SetMaterial(active         ? nullptr
                       : grayScaleMat ? grayScaleMat
                                      : &Kestrune::UI::GrayScaleButton::DefaultGrayScale());
}

void PowerUpInfo::OnTap() {
    auto* bubble = panel.Get();
    if (showing || !bubble) return;
    showing = true;
    bubble->SetActive(true);
    Engine::Vector3 s = bubble->LocalScale();
    bubble->SetLocalScale(Engine::Vector3(0.f, s.y, s.z));
    // The callbacks hold a Ref and check it, since the badge may be gone when a tween ends.
    // `showing` falls back to false 3.6 s after the tap: 0.3 opening, 3 holding, 0.3 closing.
    Engine::Ref<PowerUpInfo> self(this);
    Engine::Tweens::ScaleAxis(*bubble, 0, 1.f, OpenSeconds)
        .SetUnscaled()
        .SetTarget(this)
        .OnComplete([self] {
            auto* me = self.Get();
            if (!me || !me->panel) return;
            Engine::Tweens::ScaleAxis(*me->panel, 0, 0.f, OpenSeconds)
                .SetDelay(HoldSeconds)
                .SetUnscaled()
                .SetTarget(me)
                .OnComplete([self] {
                    auto* again = self.Get();
                    if (!again) return;
                    if (again->panel) again->panel->SetActive(false);
                    again->showing = false;
                });
        });
}

void PowerUpInfo::StopBubble() {
    // This finds the bubble's tweens because they are given this badge as target; a tween added
    // without SetTarget would keep running.
    Engine::TweenManager::Instance().KillTarget(static_cast<const Engine::Object*>(this));
    showing = false;
}

void PowerUpInfo::CleanUp() {
    BaseMono::CleanUp();
    Unsubscribe();
    StopBubble();
    if (panel) panel->SetActive(false);
    powerUp = nullptr;
}

void PowerUpInfo::OnDestroy() {
    Unsubscribe();
    StopBubble();
    BaseMono::OnDestroy();
}

// --- badge row ---

void PowerUpInfos::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("powerUpManager", powerUpManager);
    f("prefab", prefab);
    f("content", content);
}

void PowerUpInfos::Clear() {
    for (auto& ref : badges_)
        if (auto* badge = ref.Get()) detail::ReleaseWidget(pools, badge->Owner());
    badges_.clear();
}

void PowerUpInfos::OnPowerUpPopupClosed() {
    Clear();
    if (!powerUpManager || !prefab || !content) return;
    for (PowerUp* p : powerUpManager->PowerUps) {
        // Filtered at this moment only: a power-up spent later keeps its badge, which greys out.
        if (!p || !p->Activated) continue;
        auto* badge = detail::SpawnWidget<PowerUpInfo>(pools, *prefab, content->Owner());
        if (!badge) continue;
        badge->Setup(p);
        badges_.emplace_back(badge);
    }
    Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

}  // namespace Cragwatch::UI
