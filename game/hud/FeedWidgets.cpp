/*
 * Spawns pooled objects under the widget that raises them and returns them when their show is
 * over. A Message returns itself when its animation reports the end; a blood splash is returned by
 * the completion of its own fade. Since the objects are reused, each spawn sets the pose again,
 * and each return first asks whether the pool already holds the object.
 */
#include "game/hud/FeedWidgets.h"

#include "engine/animation/ClipSampler.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Pools.h"
#include "framework/utils/Logwright.h"

namespace Cragwatch::UI {

namespace {
void ResetLocal(Engine::SceneObject& o) {
    o.SetLocalPosition(Engine::Vector3(0.f));
    o.SetLocalRotation(Engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    o.SetLocalScale(Engine::Vector3(1.f));
}
}  // namespace

// --- messages ---

void MessageUI::OnMessage(const std::string& text) {
    if (!pools || !prefab) {
        Kestrune::Utils::Logwright::LogError("MessageUI has no pool or message template");
        return;
    }
    Engine::SceneObject& o = pools->Spawn(*prefab, &Owner(), true);
    if (auto* m = o.GetComponent<Message>()) m->SetText(text);
    ResetLocal(o);
}

void MessageUI::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("prefab", prefab);
}

void Message::Initialize() {
    BaseMono::Initialize();
    Engine::UI::UiAnimation* a = animation.Get();
    // Initialize may run again on the same object; without this test a second handler would be
    // added to the same animation.
    if (!a || a == watched_) return;
    watched_ = a;
    // The handler holds a bare this, so OnDestroy has to remove it while the animation is still
    // there.
    finished_ = a->finished.Add([this] { Despawn(); });
}

void Message::SetText(const std::string& value) {
    if (text) text->SetText(value);
}

void Message::Despawn() {
    if (pools && pools->Contains(Owner())) return;  // already back
    if (pools)
        pools->Despawn(Owner());
    else
        Owner().SetActive(false);
}

void Message::OnDestroy() {
    // The remembered pointer is followed only while the reference still yields that same
    // animation.
    if (watched_ && finished_ && animation.Get() == watched_) watched_->finished.Remove(finished_);
    watched_ = nullptr;
    BaseMono::OnDestroy();
}

void Message::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("text", text);
    f("animation", animation);
}

// --- blood ---

void BloodUI::Show(int frame) {
    if (!pools || !bloodPrefab) {
        Kestrune::Utils::Logwright::LogError("BloodUI has no pool or blood template");
        return;
    }
    Engine::SceneObject& o = pools->Spawn(*bloodPrefab, &Owner(), true);
    ResetLocal(o);
    if (auto* anim = o.GetComponent<Engine::SampleAnim>()) anim->Sample(frame);
    // Anchors at the parent's corners with zero offsets stretch the splash over the whole parent;
    // this comes after the pose reset and the sampling so that it has the last word.
    auto& rt = Engine::UI::RectOf(o);
    rt.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rt.SetOffsetMin({0.f, 0.f});
    rt.SetOffsetMax({0.f, 0.f});
    auto* group = o.GetComponent<Engine::UI::CanvasGroup>();
    if (!group) group = &o.AddComponent<Engine::UI::CanvasGroup>();
    group->alpha = 1.f;
    // A reused group may still carry an earlier fade, which would fight the new one over alpha.
    Engine::TweenManager::Instance().KillTarget(group);
    Kestrune::Pools::Pools* pool = pools;
    // The completion captures the pool and a reference, not this widget, and does nothing if the
    // splash is gone by then.
    Engine::Ref<Engine::SceneObject> splash(&o);
    // Unscaled: a splash raised as the game freezes (Red at the time-out) still clears.
    Engine::Tweens::Fade(*group, 0.f, fadeSeconds)
        .SetDelay(holdSeconds)
        .SetUpdate(Engine::TweenUpdate::Unscaled)
        .OnComplete([pool, splash] {
            if (Engine::SceneObject* s = splash.Get(); s && !pool->Contains(*s)) pool->Despawn(*s);
        });
}

void BloodUI::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("bloodPrefab", bloodPrefab);
    f("holdSeconds", holdSeconds);
    f("fadeSeconds", fadeSeconds);
}

}  // namespace Cragwatch::UI
