// The testers' hidden cheat panel, opened by a tap pattern on the screen quadrants: top
// right, top right, top left, bottom right, twice, each tap within 0.5 s of real time of the
// previous one (real time, so a paused game, time scale 0, does not keep a half pattern
// alive forever). A press in another quadrant neither counts nor resets. Only in tester
// builds started with --tester (DebugTools::TesterTools).
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "framework/core/BaseMono.h"
#include "framework/debug/DebugTools.h"
#include "framework/events/Events.h"
#include "framework/variables/Variables.h"

namespace Kestrune::Debug {

enum class Quadrant { None, TopRight, TopLeft, BottomRight, BottomLeft };

// The pattern's state and rules, apart from where the presses come from.
struct TapPattern {
    static constexpr double Window = 0.5;
    static constexpr int Length = 8;

    int tapCount = 0;
    double lastTimeTap = 0.0;

    // Screen pixels, origin bottom-left; a press on a half line is in no quadrant.
    static Quadrant QuadrantOf(Engine::Vector2 position, Engine::Vector2 screen);
    static Quadrant Expected(int position);
    // Every frame first: a pause longer than the window starts the pattern over.
    void Update(double now);
    // A press of the primary pointer; true when it completes the pattern.
    bool Press(Engine::Vector2 position, Engine::Vector2 screen, double now);
};

class CheatTool : public Core::BaseMono {
public:
    Variables::ShortDoubleVariable* gold = nullptr;
    Variables::ShortDoubleVariable* diamond = nullptr;
    // The panel's scene object, hidden at start and shown with the panel.
    Engine::Ref<Engine::SceneObject> container;
    // Raised by UnlockAllChapter: the game marks every chapter won once.
    Events::Event* unlockAllChapterEvent = nullptr;
    int32_t goldAmount = 1000;
    int32_t diamondAmount = 100;

    TapPattern pattern;

    bool PanelShown() const { return shown_; }

    void Initialize() override;
    void DoEnable() override;
    void DoDisable() override;
    void Tick() override;

    void Toggle();
    void AddGold();
    void AddDiamond();
    void UnlockAllChapter();

    void Fields(Engine::FieldVisitor& f) override;

private:
    void Draw();
    void SetShown(bool shown);

    bool shown_ = false;
    OverlayPanel panel_;
};

}  // namespace Kestrune::Debug
