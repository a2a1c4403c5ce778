// BasePopupController: owns every popup of its scene, one instance per popup class, and
// keeps the shown ones in a stack (the last is the top). A popup is shown over the current
// one leaving it, pausing it or dismissing it; dismissing the top resumes the one below.
// Canvas sorting orders follow the stack: the k-th popup from the bottom draws at the
// controller's order + 1 + k.
#pragma once

#include <any>
#include <list>
#include <map>
#include <typeindex>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "framework/core/BaseMono.h"
#include "framework/ui/BasePopup.h"

namespace Kestrune::UI {

enum class ShowAction { DoNothing = 0, DismissCurrent = 1, PauseCurrent = 2 };

class BasePopupController : public Core::BaseMono {
public:
    // Authored.
    std::vector<const Engine::ObjectTemplate*> popupPrefabs;
    bool manualInitialize = false;

    // Once: creates the popups from their templates (unless manualInitialize), then
    // initialises every popup below, hidden. A second call does nothing.
    void Initialize() override;

    BasePopup* Current() const { return popups.empty() ? nullptr : popups.back(); }
    BasePopup* GetTopPopup() const { return Current(); }
    // The stack, bottom first.
    const std::list<BasePopup*>& Stack() const { return popups; }
    Engine::UI::Canvas* GetCanvas() const { return canvas; }

    // Throws std::out_of_range naming "showAction" for a value outside the three, with the
    // stack unchanged.
    void Show(BasePopup& basePopup, bool animated = true,
              ShowAction showAction = ShowAction::DoNothing, const std::any& data = {});
    template <class T>
    void Show(bool animated = true, ShowAction showAction = ShowAction::DoNothing,
              const std::any& data = {}) {
        if (BasePopup* p = Find(typeid(T)))
            Show(*p, animated, showAction, data);
        else
            NotFound();
    }
    void Dismiss(BasePopup& basePopup, bool animated = true);
    template <class T>
    void Dismiss(bool animated = true) {
        if (BasePopup* p = Find(typeid(T)))
            Dismiss(*p, animated);
        else
            NotFound();
    }
    void DismissCurrent(bool animated = true);
    // The instance of class T; asking for a class never registered throws.
    template <class T>
    T& GetPopup() const {
        return dynamic_cast<T&>(*popupDict.at(std::type_index(typeid(T))));
    }

    // popupPrefabs, manualInitialize.
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void AddLast(BasePopup& basePopup);
    bool Remove(BasePopup& basePopup);
    void RemoveLast();
    void Reorder();

    Engine::UI::Canvas* canvas = nullptr;
    std::map<std::type_index, BasePopup*> popupDict;
    std::list<BasePopup*> popups;
    bool initialized = false;

private:
    BasePopup* Find(const std::type_info& type) const;
    static void NotFound();
    int BaseOrder() const;
};

}  // namespace Kestrune::UI
