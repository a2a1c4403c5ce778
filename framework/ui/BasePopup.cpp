/*
 * Plays a popup's show and hide animations and runs its hooks around them. Show, Resume, Dismiss
 * and Pause take one course: finish pending tweens, call the Before hook, then hand the After hook
 * as a callback to ShowAnimation or HideAnimation. Tweens carry the popup as their target, which
 * is how IsAnimating and CompletePending find them. Initialize must run first, since the
 * animations use the canvas group and animated group it sets up.
 */
#include "framework/ui/BasePopup.h"

#include "engine/core/Fields.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/BasePopupController.h"
#include "framework/ui/EaseField.h"

namespace Kestrune::UI {

using Engine::TweenManager;
using Engine::TweenUpdate;
namespace Tweens = Engine::Tweens;

bool BasePopup::IsAnimating() const {
    return TweenManager::Instance().IsTweening(static_cast<const Engine::Object*>(this));
}

void BasePopup::Initialize(BasePopupController& controller) {
    canvas = Owner().GetComponent<Engine::UI::Canvas>();
    canvasGroup = Owner().GetComponent<Engine::UI::CanvasGroup>();
    if (!canvas) canvas = &Owner().AddComponent<Engine::UI::Canvas>();
    if (!canvasGroup) canvasGroup = &Owner().AddComponent<Engine::UI::CanvasGroup>();
    controller_ = &controller;
    canvasGroup->alpha = 0.f;
    if (!animatedGroup) {
        Engine::SceneObject& g = Owner().CreateChild("AnimatedGroup");
        Engine::UI::RectOf(g);
        g.ResetLocal();
        animatedGroup.Reset(&g);
    }
    Group().SetLocalScale(Engine::Vector3(0.f));
    SetInteractable(false);
    // Setup comes last so that an override finds the canvas, the groups and the controller already
    // in place.
    Setup();
}

Engine::SceneObject& BasePopup::Group() {
    return *animatedGroup.Get();
}

// A popup that cannot be used also lets taps through: a paused popup is invisible, and
// must not swallow taps meant for what is drawn below it.
void BasePopup::SetInteractable(bool on) {
    canvasGroup->interactable = on;
    canvasGroup->blocksRaycasts = on;
}

template <class Done>
void BasePopup::ShowAnimation(bool animated, Done done) {
    // Not redundant after the caller's own call: the Before hook ran in between and may have
    // started tweens on this popup.
    CompletePending();
    SetInteractable(false);
    Owner().SetActive(true);
    auto finish = [this, done] {
        canvasGroup->alpha = 1.f;
        Group().SetLocalScale(Engine::Vector3(1.f));
        SetInteractable(true);
        done();
    };
    // Without animation the same closing step runs at once, so the After hook has run before Show
    // or Resume returns.
    if (!animated) {
        finish();
        return;
    }
    Tweens::Fade(*canvasGroup, 1.f, duration).SetTarget(this).SetUpdate(TweenUpdate::Unscaled);
    // Only the scale tween carries finish; the fade lasts just as long and has no callback, so
    // done runs once.
    Tweens::Scale(Group(), 1.f, duration)
        .SetEase(ease)
        .SetTarget(this)
        .SetUpdate(TweenUpdate::Unscaled)
        .OnComplete(finish);
}

template <class Done>
void BasePopup::HideAnimation(bool animated, Done done) {
    CompletePending();
    SetInteractable(false);
    auto finish = [this, done] {
        canvasGroup->alpha = 0.f;
        Group().SetLocalScale(Engine::Vector3(0.f));
        done();
    };
    if (!animated) {
        finish();
        return;
    }
    // The fade takes half the time of the scale: with duration 0.2 the popup is invisible after
    // 0.1, while finish waits for 0.2.
    Tweens::Fade(*canvasGroup, 0.f, duration * 0.5f)
        .SetTarget(this)
        .SetUpdate(TweenUpdate::Unscaled);
    Tweens::Scale(Group(), 0.f, duration)
        .SetTarget(this)
        .SetUpdate(TweenUpdate::Unscaled)
        .OnComplete(finish);
}

// Each operation first completes what is still running, so the hooks of an interrupted
// animation run before this operation's own: an AfterDismissed that clears the popup never
// lands after the BeforeShow that filled it.
void BasePopup::CompletePending() {
    TweenManager::Instance().KillTarget(static_cast<const Engine::Object*>(this), true);
}

void BasePopup::Show(bool animated, const std::any& data) {
    CompletePending();
    // After a dismissal, or before the first show, the object is still inactive here;
    // ShowAnimation activates it afterwards.
    BeforeShow(data);
    ShowAnimation(animated, [this] { AfterShown(); });
}

void BasePopup::Resume(bool animated) {
    CompletePending();
    BeforeResume();
    ShowAnimation(animated, [this] { AfterResumed(); });
}

void BasePopup::Dismiss(bool animated) {
    CompletePending();
    BeforeDismiss();
    HideAnimation(animated, [this] {
        // Deactivation waits for the closing step, so the popup stays visible while it animates
        // out.
        Owner().SetActive(false);
        AfterDismissed();
    });
}

void BasePopup::Pause(bool animated) {
    CompletePending();
    BeforePause();
    HideAnimation(animated, [this] { AfterPaused(); });
}

void BasePopup::SetOrder(int order) {
    if (canvas) canvas->sortingOrder = order;
}

void BasePopup::Close() {
    // Goes through the controller so that the popup leaves the stack and the one below resumes;
    // Dismiss on the popup alone would leave it listed.
    if (controller_) controller_->Dismiss(*this, true);
}

void BasePopup::TestShow(ShowAction action) {
    if (controller_) controller_->Show(*this, true, action);
}
void BasePopup::TestShowDismissCurrent() {
    TestShow(ShowAction::DismissCurrent);
}
void BasePopup::TestShowPauseCurrent() {
    TestShow(ShowAction::PauseCurrent);
}
void BasePopup::TestShowDoNothing() {
    TestShow(ShowAction::DoNothing);
}

void BasePopup::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("animatedGroup", animatedGroup);
    f("duration", duration);
    EaseField(f, "ease", ease);
}

}  // namespace Kestrune::UI
