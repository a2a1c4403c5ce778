/*
 * Shows one tab at a time and keeps the tab buttons in step with it. Initialize sets up and hides
 * the tabs, subscribes to the buttons and selects the starting index; from then on clicks lead to
 * Select, which dismisses the old tab before showing the new one.
 */
#include "framework/ui/Tabs.h"

#include "engine/core/Fields.h"

namespace Kestrune::UI {

void BaseTab::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("Index", Index);
}

void BaseTabButton::DoSelected() {
    // Lets TabGroup call this on each selection while OnSelected runs only on a real change.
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

BaseTab* TabGroup::Tab(int index) const {
    // With duplicate indices the first live tab wins.
    for (const auto& t : tabs)
        if (t && t->Index == index) return t.Get();
    return nullptr;
}

void TabGroup::Initialize() {
    Core::BaseMono::Initialize();
    // A second run would subscribe to each button again.
    if (initialized_) return;
    initialized_ = true;
    for (const auto& t : tabs)
        if (BaseTab* tab = t.Get()) {
            tab->Setup();
            tab->Owner().SetActive(false);
        }
    for (const auto& b : buttons)
        if (BaseTabButton* button = b.Get()) {
            button->Setup();
            subscriptions_.emplace_back(
                b, button->OnClickedEvent.Add([this](int index) { Select(index); }));
        }
    Select(startIndex);
}

void TabGroup::OnDestroy() {
    // The handlers capture this group, so a button that outlives it must not keep them.
    for (auto& [button, token] : subscriptions_)
        if (BaseTabButton* b = button.Get()) b->OnClickedEvent.Remove(token);
    subscriptions_.clear();
}

void TabGroup::Select(int index) {
    if (index == current_) return;
    BaseTab* next = Tab(index);
    // An unknown index leaves the current tab showing.
    if (!next) return;
    if (BaseTab* old = Tab(current_)) {
        old->OnBeginDismiss();
        old->Owner().SetActive(false);
        old->OnDismissed();
    }
    // Set before the show callbacks, so selecting the same index from inside them returns at once.
    current_ = index;
    next->Owner().SetActive(true);
    next->OnBeginShow();
    next->OnShown();
    for (const auto& b : buttons)
        if (BaseTabButton* button = b.Get()) {
            if (button->Index == index)
                button->DoSelected();
            else
                button->DoDeselected();
        }
}

void TabGroup::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("tabs", tabs);
    f("buttons", buttons);
    f("startIndex", startIndex);
}

}  // namespace Kestrune::UI
