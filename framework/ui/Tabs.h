// Base classes of tabbed screens and swipe pages (a tab button reports its index when
// clicked), and TabGroup, which switches tabs from their buttons: one tab shown at a time,
// its button selected.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "framework/core/BaseMono.h"

namespace Kestrune::UI {

class BaseTab : public Core::BaseMono {
public:
    int32_t Index = 0;

    virtual void Setup() {}
    virtual void OnBeginShow() {}
    virtual void OnShown() {}
    virtual void OnResume() {}
    virtual void OnBeginDismiss() {}
    virtual void OnDismissed() {}
    void Fields(Engine::FieldVisitor& f) override;
};

class BaseTabButton : public Core::BaseMono {
public:
    Engine::Event<int> OnClickedEvent;
    int32_t Index = 0;

    bool Selected() const { return selected; }
    virtual void Setup() { selected = false; }
    virtual void OnSelected() {}
    virtual void OnDeselected() {}
    void OnClicked() { OnClickedEvent.Invoke(Index); }
    // Change the state and call the hook only when the state changes.
    void DoSelected();
    void DoDeselected();
    void Fields(Engine::FieldVisitor& f) override;

protected:
    bool selected = false;
};

class BasePage : public Core::BaseMono {
public:
    Engine::Vector2 Position{0.f};
    virtual void OnBeginShow() {}
    virtual void OnBeginDismiss() {}
    void Fields(Engine::FieldVisitor& f) override;
};

class BasePageLabel : public Core::BaseMono {
public:
    virtual void OnBeginShow() {}
    virtual void OnBeginDismiss() {}
};

class TabGroup : public Core::BaseMono {
public:
    // Authored: the tabs and their buttons, matched by Index; the tab shown first.
    std::vector<Engine::Ref<BaseTab>> tabs;
    std::vector<Engine::Ref<BaseTabButton>> buttons;
    int32_t startIndex = 0;

    // Sets every tab and button up, hides every tab but the first one shown.
    void Initialize() override;
    // Shows the tab with `index` (its button selected) and dismisses the one shown; the
    // tab already shown is left alone.
    void Select(int index);
    int Current() const { return current_; }
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override;

private:
    BaseTab* Tab(int index) const;
    std::vector<std::pair<Engine::Ref<BaseTabButton>, uint64_t>> subscriptions_;
    int current_ = -1;
    bool initialized_ = false;
};

}  // namespace Kestrune::UI
