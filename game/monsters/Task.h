// Task: the bubble over Red that shows the current chapter's task icon, at the picture's
// own size, whenever it is shown.
#pragma once

#include "engine/ui/Graphic.h"
#include "framework/core/BaseMono.h"
#include "game/progression/GameMode.h"

namespace Cragwatch::UI {

class Task : public Kestrune::Core::BaseMono {
public:
    GameModeVariable* gameMode = nullptr;
    Engine::Ref<Engine::UI::RawImage> taskIcon;

    void DoEnable() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch::UI
