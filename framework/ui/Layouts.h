// Layout helpers.
//   FitScreenRectTransform     sizes its rectangle to cover the whole parent canvas while
//                              keeping the reference aspect ratio (a background that never
//                              shows bars); fitted at initialisation and again whenever the
//                              canvas size changes (a resized window).
//   VerticalLayoutGroupCustom  a list whose items open and close one by one: showing an
//                              item pushes every later item away by its height + spacing,
//                              hiding it pulls them back. Items are VerticalLayoutItems below
//                              it, numbered from 0 in order (reversed when not upDown).
#pragma once

#include <vector>

#include "engine/ui/CanvasElement.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/BaseMono.h"

namespace Kestrune::UI {

class FitScreenRectTransform : public Core::BaseMono, public Engine::UI::ICanvasElement {
public:
    Engine::Vector2 refSize{1080.f, 1920.f};

    // The covering size for a W x H canvas.
    static Engine::Vector2 Fit(Engine::Vector2 refSize, Engine::Vector2 canvasSize);
    void Initialize() override;
    void CanvasUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Vector2 fitted_{-1.f};
};

class VerticalLayoutGroupCustom;

class VerticalLayoutItem : public Core::BaseMono {
public:
    static constexpr float AnimationTime = 0.2f;

    int Index() const { return index_; }
    bool Shown() const { return shown_; }
    VerticalLayoutGroupCustom* Group() const { return group_; }
    float Height() const;
    virtual void Setup(int index, VerticalLayoutGroupCustom& group);
    // The item's own look: it grows in when shown and shrinks away when hidden.
    virtual void OnShow(bool animated);
    virtual void OnHide(bool animated);
    // Moves by `delta` on y (animated on unscaled time).
    void MoveBy(float delta, bool animated);

private:
    friend class VerticalLayoutGroupCustom;
    int index_ = -1;
    bool shown_ = true;
    float targetY_ = 0.f;
    VerticalLayoutGroupCustom* group_ = nullptr;
};

class VerticalLayoutGroupCustom : public Core::BaseMono {
public:
    bool upDown = true;
    float spacing = 0.f;

    const std::vector<VerticalLayoutItem*>& Items();
    void Show(VerticalLayoutItem& item, bool animated);
    void Hide(VerticalLayoutItem& item, bool animated);
    void Fields(Engine::FieldVisitor& f) override;

protected:
    std::vector<VerticalLayoutItem*> items;
    bool initialized = false;

private:
    void EnsureItems();
    void MoveLater(VerticalLayoutItem& item, float sign, bool animated);
};

}  // namespace Kestrune::UI
