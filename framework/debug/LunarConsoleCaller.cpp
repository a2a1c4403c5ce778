/*
 * Counts quick clicks on a UI element and, when a run is complete, brings up the console that
 * DebugTools offers. The canvas component beside it prepares the UI for such elements and survives
 * scene changes.
 */
#include "framework/debug/LunarConsoleCaller.h"

#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "framework/debug/DebugTools.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::Debug {

void LunarConsoleCaller::OnPointerClick(Engine::UI::PointerEventData&) {
    Click(Engine::Time::RealtimeAsDouble());
}

bool LunarConsoleCaller::Click(double now) {
    bool opened = false;
    // A gap of exactly 0.5 s still continues the run. A later click is itself the first of a new
    // run, hence 1 and not 0.
    if (now - lastTimeClick > Window) {
        count = 1;
    } else if (++count >= Clicks) {
        // An eleventh quick click therefore counts as 1, and the console opens again only at the
        // twentieth.
        count = 0;
        Toggle();
        opened = true;
    }
    lastTimeClick = now;
    return opened;
}

void LunarConsoleCaller::Toggle() {
    ILogConsole* console = DebugTools::Console();
    if (!console) {
        Utils::Logwright::LogError("log console: none in this run");
        return;
    }
    if (!console->IsEnabled()) console->Enable();
    console->Show();
}

void DebugCanvas::Initialize() {
    BaseMono::Initialize();
    // A canvas needs the UI in the frame (installed once per application).
    if (Engine::Application* app = Engine::Application::Current())
        Engine::UI::UISystem::Install(*app);
    Engine::SceneManager::Instance().DontDestroyOnLoad(Owner());
    for (auto& o : editorOnly)
        if (Engine::SceneObject* obj = o.Get()) Engine::Destroy(*obj);
}

void DebugCanvas::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("editorOnly", editorOnly);
}

}  // namespace Kestrune::Debug
