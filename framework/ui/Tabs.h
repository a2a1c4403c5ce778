// Base classes of tabbed screens and swipe pages; the screens built on them decide how a
// tab or page is switched (a tab button reports its index when clicked).
#pragma once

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

}  // namespace Kestrune::UI
