// The in-match popup's passing things, both pooled: the message feed (each message plays
// its own animation and gives itself back to the pool at its end) and the blood flash over
// the whole screen when the player is hurt.
#pragma once

#include <string>

#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiAnimation.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch::UI {

class MessageUI : public Kestrune::Core::BaseMono {
public:
    const Engine::ObjectTemplate* prefab = nullptr;

    // One more message under the feed, at the feed's own pose.
    void OnMessage(const std::string& text);
    void Fields(Engine::FieldVisitor& f) override;
};

class Message : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::UI::Label> text;
    // Plays whenever the message is handed out; its end gives the message back.
    Engine::Ref<Engine::UI::UiAnimation> animation;

    void SetText(const std::string& value);
    void Despawn();
    void Initialize() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override;

private:
    Engine::Event<>::Token finished_ = 0;
    Engine::UI::UiAnimation* watched_ = nullptr;
};

// Poses a splash of the blood template at the frame it is raised with, then fades it out.
class BloodUI : public Kestrune::Core::BaseMono {
public:
    const Engine::ObjectTemplate* bloodPrefab = nullptr;
    float holdSeconds = 0.5f;
    float fadeSeconds = 0.5f;

    void Show(int frame);
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch::UI
