#include "framework/ui/Tabs.h"

#include "engine/core/Fields.h"

namespace Kestrune::UI {

void BaseTab::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("Index", Index);
}

void BaseTabButton::DoSelected() {
    if (selected) return;
    selected = true;
    OnSelected();
}

void BaseTabButton::DoDeselected() {
    if (!selected) return;
    selected = false;
    OnDeselected();
}

void BaseTabButton::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("Index", Index);
}

void BasePage::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("Position", Position);
}

}  // namespace Kestrune::UI
