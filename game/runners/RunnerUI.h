// RunnerUI: the name label floating over a runner, with the carried count once it carries
// something. Names are escaped: a name is shown as typed and cannot restyle the label.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Label.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch {

class Runner;

class RunnerUI : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::UI::Label> nameText;
    // The player's own label stands out in this colour (the others keep the label's own).
    Engine::Color playerMat = Engine::Color::White();
    Runner* runner = nullptr;
    int stackCount = 0;

    void Set(Runner* r);
    void UpdateText();
    // The label text for `name` carrying `count`.
    static std::string Text(const std::string& name, int count);

    void Tick() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override;

private:
    void Unsubscribe();
    Engine::Event<>* nameEvent_ = nullptr;
    Engine::Event<>::Token nameToken_ = 0;
};

}  // namespace Cragwatch
