// LoadingScreen: the one persistent screen every scene change goes through. A request (the
// LoadingScreenEvent) empties the pools, covers the screen, loads the scene in the background
// and holds it back until a minimum time has passed; the new scene dismisses the screen by
// raising the loading-done event from its launcher's initialisation.
//   first load (IsLaunching): the launching group with a progress bar that is full at exactly
//     MinLoadTime seconds of realtime, or later if the scene is slower;
//   later loads: the game is frozen (time scale 0, every tween stopped), the chapter logo
//     fades in over 0.5 s of realtime and pulses; the old time scale comes back when the scene
//     activates; dismissing fades out over 1 s.
// A request while a load is running is ignored and logged: emptying the pools then would
// destroy the new scene's pooled objects without loading anything.
#pragma once

#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"

namespace Kestrune::Core {

class LoadingScreen : public BaseMono {
public:
    // Authored, in order.
    Engine::Ref<Engine::UI::Canvas> canvas;
    Engine::Ref<Engine::UI::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::SceneObject> launching;
    Engine::Ref<Engine::UI::Image> progress;
    Engine::Ref<Engine::SceneObject> loading;
    Engine::Ref<Engine::UI::RectTransform> logo;
    Engine::Ref<Engine::UI::Image> logoImage;
    // The wiring: the request event and the loading-done event it answers.
    Events::LoadingScreenEvent* loadingScreenEvent = nullptr;
    Events::Event* loadingScreenDoneEvent = nullptr;

    static bool Loading() { return loading_; }

    void Initialize() override;
    void ListenEvents() override;
    void StopListenEvents() override;

    void Load(const Events::LoadingScreenData& data);
    void Launching(std::string scene, float minLoadTime, std::function<bool()> launchCondition);
    void LoadScene(std::string scene, float minLoadTime, std::function<bool()> launchCondition);
    void OnLoadingFinished();

    // The time scale saved while a later load runs.
    float SavedTimeScale() const { return timeScale; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    // Puts the chapter's icon into logoImage before a later load (the game supplies it).
    virtual void ShowLogo() {}

    float timeScale = 1.f;

private:
    Engine::Routine LaunchingRoutine(std::string scene, float minLoadTime,
                                     std::function<bool()> launchCondition);
    Engine::Routine SceneRoutine(std::string scene, float minLoadTime,
                                 std::function<bool()> launchCondition);
    void ShowCanvas(bool on);
    void SetLogoScale(float s);
    float LogoScale() const;

    struct RequestListener : Events::IEventListener<Events::LoadingScreenData> {
        LoadingScreen* self = nullptr;
        void OnEventRaised(const Events::LoadingScreenData& d) override { self->Load(d); }
    };
    struct DoneListener : Events::IEventListener<> {
        LoadingScreen* self = nullptr;
        void OnEventRaised() override { self->OnLoadingFinished(); }
    };
    bool fadedIn_ = false;
    RequestListener requestListener_;
    DoneListener doneListener_;
    static inline bool loading_ = false;
};

}  // namespace Kestrune::Core
