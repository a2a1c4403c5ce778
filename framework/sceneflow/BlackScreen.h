// BlackScreen: a persistent full-screen overlay that fades to and from black on game time.
// ScreenBlocker: a persistent overlay that swallows input while shown (its content and when
// it shows are authored; a BooleanEvent can drive it).
#pragma once

#include <functional>

#include "engine/ui/Graphic.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"

namespace Kestrune::Core {

class BlackScreen : public BaseMono {
public:
    Engine::Ref<Engine::UI::Image> image;

    // Does not call the base: hides the image and survives scene loads.
    void Initialize() override;
    void Show(float duration, std::function<void()> onCompleted = {});
    void Hide(float duration, std::function<void()> onCompleted = {});
    void Fields(Engine::FieldVisitor& f) override;

private:
    void SetAlpha(float a);
};

class ScreenBlocker : public BaseMono, public Events::IEventListener<bool> {
public:
    // Optional wiring: true shows the blocking child, false hides it.
    Events::BooleanEvent* showBlockScreenEvent = nullptr;
    Engine::Ref<Engine::SceneObject> blocker;

    void Initialize() override;
    void ListenEvents() override;
    void StopListenEvents() override;
    void OnEventRaised(const bool& on) override;
    bool Blocking() const { return blocker && blocker->ActiveSelf(); }
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Core
