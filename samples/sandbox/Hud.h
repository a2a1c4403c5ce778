// The round's heads-up display: boxes delivered of required (top left), the clock (top
// centre), what the player carries (top right), and a banner with the result at the end.
#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Label.h"

namespace Cragwatch::Sandbox {

class Round;

struct Hud {
    Engine::UI::Label* delivered = nullptr;
    Engine::UI::Label* clock = nullptr;
    Engine::UI::Label* carrying = nullptr;
    Engine::UI::Label* banner = nullptr;
    Engine::UI::Label* hint = nullptr;

    // Shows the round as it stands. Texts are rebuilt only when what they show changed
    // (a count, the whole second on the clock, the result), so a quiet frame builds none.
    void Show(const Round& round, bool keyboard);

private:
    struct Shown {
        int delivered = -1, carried = -1, clockSeconds = -1;
        bool hurry = false, keyboard = false, over = false;
        int result = -1;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
};

// A screen overlay canvas with the HUD's labels; installs the UI into the application.
Hud BuildHud(Engine::Scene& scene);

}  // namespace Cragwatch::Sandbox
