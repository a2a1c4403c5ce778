/*
 * Drives two overlays that stay alive across scene loads. BlackScreen fades its image by tweening
 * the alpha through SetAlpha, with its own address as the tween id so that a new fade can replace
 * a running one. ScreenBlocker has no fade: it switches its blocker object on or off as its event
 * dictates. Missing references are tolerated in both.
 */
#include "framework/sceneflow/BlackScreen.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace Kestrune::Core {

void BlackScreen::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("image", image);
}

void BlackScreen::Initialize() {
    if (image) image->Owner().SetActive(false);
    Engine::SceneManager::Instance().DontDestroyOnLoad(Owner());
}

void BlackScreen::SetAlpha(float a) {
    if (!image) return;
    Engine::Color c = image->GetColor();
    c.a = a;
    image->SetColor(c);
}

void BlackScreen::Show(float duration, std::function<void()> onCompleted) {
    if (!image) return;
    image->Owner().SetActive(true);
    // The image becomes active and transparent in the same call, so an alpha left from earlier
    // does not show.
    SetAlpha(0.f);
    // Ends any fade still running for this overlay; otherwise two tweens would write the alpha in
    // turn.
    Engine::TweenManager::Instance().KillTarget(static_cast<const void*>(this));
    Engine::Tweens::Float(0.f, 1.f, duration, [this](float a) { SetAlpha(a); })
        .SetId(this)
        .OnComplete([done = std::move(onCompleted)] {
            if (done) done();
        });
}

void BlackScreen::Hide(float duration, std::function<void()> onCompleted) {
    if (!image) return;
    Engine::TweenManager::Instance().KillTarget(static_cast<const void*>(this));
    // Starts from the current alpha to avoid a jump: a Show cut off at 0.4 fades from 0.4 to 0,
    // over the full duration.
    float from = image->GetColor().a;
    Engine::Tweens::Float(from, 0.f, duration, [this](float a) { SetAlpha(a); })
        .SetId(this)
        .OnComplete([this, done = std::move(onCompleted)] {
            // The image is checked again because it may have gone while the fade ran. It is
            // switched off before the callback, which therefore finds the overlay hidden.
            if (image) image->Owner().SetActive(false);
            if (done) done();
        });
}

void ScreenBlocker::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("showBlockScreenEvent", showBlockScreenEvent);
    f("blocker", blocker);
}

void ScreenBlocker::Initialize() {
    BaseMono::Initialize();
    Engine::SceneManager::Instance().DontDestroyOnLoad(Owner());
}

void ScreenBlocker::ListenEvents() {
    BaseMono::ListenEvents();
    if (showBlockScreenEvent) showBlockScreenEvent->AddListener(this);
}

// Undoes ListenEvents in reverse order, with the base going last.
void ScreenBlocker::StopListenEvents() {
    if (showBlockScreenEvent) showBlockScreenEvent->RemoveListener(this);
    BaseMono::StopListenEvents();
}

void ScreenBlocker::OnEventRaised(const bool& on) {
    if (blocker) blocker->SetActive(on);
}

}  // namespace Kestrune::Core
