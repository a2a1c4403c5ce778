// Popups: every screen is a BasePopup on its own canvas, shown and hidden by its controller
// with a fade-and-scale animation on unscaled time (so it runs while the game is frozen).
// Subclasses override the four pairs of hooks; each pair brackets one animation:
//   Show:    BeforeShow(data)  ... AfterShown()
//   Resume:  BeforeResume()    ... AfterResumed()
//   Dismiss: BeforeDismiss()   ... (object deactivated) AfterDismissed()
//   Pause:   BeforePause()     ... AfterPaused()   (stays active, invisible, not interactable)
// Each of the four first completes the popup's own running tweens, so the hooks of an
// interrupted animation always run, in order, before the next operation's first hook.
#pragma once

#include <any>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/BaseMono.h"

namespace Kestrune::UI {

class BasePopupController;
enum class ShowAction;

class BasePopup : public Core::BaseMono {
public:
    // Authored.
    Engine::Ref<Engine::SceneObject> animatedGroup;  // made at initialisation when empty
    float duration = 0.2f;
    Engine::Ease ease = Engine::Ease::OutBack;

    BasePopupController* Controller() const { return controller_; }
    Engine::UI::Canvas* GetCanvas() const { return canvas; }
    Engine::UI::CanvasGroup* GetCanvasGroup() const { return canvasGroup; }
    // True from the start of an animation until its completion step.
    bool IsAnimating() const;

    using Core::BaseMono::Initialize;
    // Called once by the controller.
    void Initialize(BasePopupController& controller);
    void Show(bool animated, const std::any& data = {});
    void Resume(bool animated);
    void Dismiss(bool animated);
    void Pause(bool animated);
    void SetOrder(int order);

    virtual void Close();
    virtual void Setup() {}
    virtual void BeforeShow(const std::any& /*data*/) {}
    virtual void AfterShown() {}
    virtual void BeforeDismiss() {}
    virtual void AfterDismissed() {}
    virtual void BeforePause() {}
    virtual void AfterPaused() {}
    virtual void BeforeResume() {}
    virtual void AfterResumed() {}

    // For wiring to test buttons: shows this popup animated, without data.
    void TestShowDismissCurrent();
    void TestShowPauseCurrent();
    void TestShowDoNothing();

    // animatedGroup, duration, ease.
    void Fields(Engine::FieldVisitor& f) override;

protected:
    Engine::UI::Canvas* canvas = nullptr;
    Engine::UI::CanvasGroup* canvasGroup = nullptr;

private:
    template <class Done>
    void ShowAnimation(bool animated, Done done);
    template <class Done>
    void HideAnimation(bool animated, Done done);
    void CompletePending();
    void SetInteractable(bool on);
    Engine::SceneObject& Group();
    void TestShow(ShowAction action);

    BasePopupController* controller_ = nullptr;
};

}  // namespace Kestrune::UI
