// Layout helpers that keep the home screens whole at any window size and orientation.
//   FitGrid         a grid of equal cells laid out for the room it has: the row count that
//                   lets the cells be largest (7 cards: one row when wide, 4 + 3 upright,
//                   never 6 + 1), scaled down only when no arrangement fits, centred in its
//                   parent's rectangle minus the margins. Sits before the GridLayoutGroup it
//                   drives on the same object, so the grid arranges the same frame.
//   PortraitLayout  another pose for an upright screen (taller than wide): a rectangle's
//                   anchors, pivot, position and size, or a scene object's local position
//                   and scale (a 3D stage). The authored pose is the landscape one.
#pragma once

#include <cstdint>

#include "engine/ui/CanvasElement.h"
#include "engine/ui/Layout.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch::UI {

class FitGrid : public Engine::Component, public Engine::UI::ICanvasElement {
public:
    // Room kept free at each side of the parent's rectangle, in its units.
    float marginLeft = 0.f, marginBottom = 0.f, marginRight = 0.f, marginTop = 0.f;
    float minScale = 0.4f;

    // Lays the grid out for its parent's current size (done on every canvas update that
    // finds the size or the number of cells changed).
    void Apply();
    int Columns() const { return columns_; }
    float Scale() const { return scale_; }
    void CanvasUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    uint64_t key_ = 0;
    int columns_ = 0;
    float scale_ = 1.f;
};

class PortraitLayout : public Kestrune::Core::BaseMono {
public:
    Engine::Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
    Engine::Vector2 anchoredPosition{0.f}, sizeDelta{100.f};
    Engine::Vector3 localPosition{0.f}, localScale{1.f};

    static bool Upright();
    void DoEnable() override;
    void LateTick() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    struct Pose {
        Engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Engine::Vector3 localPosition, localScale;
    };
    void Apply();
    Pose Capture() const;
    void Put(const Pose& p);
    bool captured_ = false;
    Pose landscape_{};
    uint64_t seen_ = 0;
    bool upright_ = false;
};

}  // namespace Cragwatch::UI
