// LunarConsoleCaller opens the log console on the tenth quick click on its UI element (each
// within 0.5 s of real time of the previous one). DebugCanvas is the persistent canvas that
// hosts the debug tools and drops the objects meant only for work in the editor.
#pragma once

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/BaseMono.h"

namespace Kestrune::Debug {

class LunarConsoleCaller : public Core::BaseMono, public Engine::UI::IPointerClickHandler {
public:
    static constexpr double Window = 0.5;
    static constexpr int Clicks = 10;

    double lastTimeClick = 0.0;
    int32_t count = 0;

    void OnPointerClick(Engine::UI::PointerEventData& e) override;
    // One click at `now` (real time); true when it opened the console.
    bool Click(double now);
    // Enables the console when it is not, then shows it.
    void Toggle();
};

class DebugCanvas : public Core::BaseMono {
public:
    std::vector<Engine::Ref<Engine::SceneObject>> editorOnly;

    void Initialize() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Debug
