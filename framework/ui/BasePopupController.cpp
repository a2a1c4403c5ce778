/*
 * Builds the set of popups under one object and decides which are shown and in what order.
 * Initialize registers each popup by its class, and the typed calls look it up there. Show and
 * Dismiss change the stack first and only then animate the popup concerned, so its hooks already
 * see the new Current(). AddLast, Remove and RemoveLast each end in Reorder, which keeps the
 * canvas orders in step with the stack.
 */
#include "framework/ui/BasePopupController.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Fields.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::UI {

void BasePopupController::Initialize() {
    if (initialized) return;
    Core::BaseMono::Initialize();
    canvas = Owner().GetComponent<Engine::UI::Canvas>();
    popupDict.clear();
    popups.clear();
    // Popups animate through the tween engine, which the ticker advances: make sure the
    // ticker's forwarding object exists even when nothing in the scene ticks.
    if (ticker) ticker->Validate();
    if (!manualInitialize)
        for (const Engine::ObjectTemplate* prefab : popupPrefabs) {
            if (!prefab) continue;
            Engine::SceneObject& o = Engine::Instantiate(*prefab, &Owner());
            o.SetName(prefab->Name());
        }
    std::vector<BasePopup*> found;
    Owner().GetComponentsInChildren<BasePopup>(found, true);
    for (BasePopup* p : found) {
        p->Owner().SetActive(false);
        p->Initialize(*this);
        p->SetOrder(BaseOrder() + 1);
        // The key is the popup's most derived class, so a lookup by one of its base classes finds
        // nothing. emplace keeps the first entry on a duplicate, which is what added reports.
        auto [it, added] = popupDict.emplace(std::type_index(typeid(*p)), p);
        if (!added)
            throw std::logic_error("two popups of class " + p->TypeName() + " under \"" +
                                   Owner().Name() + "\"");
    }
    initialized = true;
}

int BasePopupController::BaseOrder() const {
    return canvas ? canvas->sortingOrder : 0;
}

BasePopup* BasePopupController::Find(const std::type_info& type) const {
    auto it = popupDict.find(std::type_index(type));
    return it == popupDict.end() ? nullptr : it->second;
}

void BasePopupController::NotFound() {
    Utils::Logwright::Log("Cannot find that popup!");
}

void BasePopupController::Show(BasePopup& basePopup, bool animated, ShowAction showAction,
                               const std::any& data) {
    BasePopup* top = Current();
    // A popup already on top is left as it is: no hook runs and the new data is not delivered.
    if (top == &basePopup) return;
    if (top && showAction != ShowAction::DoNothing) {
        switch (showAction) {
            case ShowAction::PauseCurrent:
                top->Pause(animated);
                break;
            case ShowAction::DismissCurrent:
                // Bypasses the controller's own Dismiss, which would resume the popup below. With
                // A, B stacked and C shown, B goes and A stays as it was, under C.
                RemoveLast();
                top->Dismiss(animated);
                break;
            default:
                throw std::out_of_range("showAction: " +
                                        std::to_string(static_cast<int>(showAction)));
        }
    }
    AddLast(basePopup);
    basePopup.Show(animated, data);
}

void BasePopupController::Dismiss(BasePopup& basePopup, bool animated) {
    if (!Remove(basePopup)) return;
    basePopup.Dismiss(animated);
    // The popup has already left the stack, so Current() cannot return it; with an empty stack
    // nothing resumes.
    if (BasePopup* top = Current()) top->Resume(animated);
}

void BasePopupController::DismissCurrent(bool animated) {
    if (BasePopup* top = Current()) Dismiss(*top, animated);
}

void BasePopupController::AddLast(BasePopup& basePopup) {
    // Showing a popup from lower down moves it up: A, B becomes B, A. Each popup is thus listed at
    // most once, so Remove can stop at the first match.
    popups.remove(&basePopup);
    popups.push_back(&basePopup);
    Reorder();
}

bool BasePopupController::Remove(BasePopup& basePopup) {
    auto it = std::find(popups.begin(), popups.end(), &basePopup);
    if (it == popups.end()) return false;
    popups.erase(it);
    Reorder();
    return true;
}

void BasePopupController::RemoveLast() {
    if (popups.empty()) return;
    popups.pop_back();
    Reorder();
}

void BasePopupController::Reorder() {
    int k = 0;
    // With a base order of 10, three stacked popups get 11, 12 and 13. A popup just removed is not
    // visited and keeps its number while it fades out.
    for (BasePopup* p : popups) p->SetOrder(BaseOrder() + 1 + k++);
}

void BasePopupController::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("popupPrefabs", popupPrefabs);
    f("manualInitialize", manualInitialize);
}

}  // namespace Kestrune::UI
