/*
 * Shows or hides a tester panel when a fixed sequence of presses in the screen's quadrants is
 * completed; its buttons add currency or raise an unlock event. Tick feeds presses to TapPattern,
 * whose completion calls Toggle, and Toggle goes through SetShown to switch shown_ and the
 * container object together. The draw callback opened in DoEnable reads shown_ whenever it runs.
 * The button actions check DebugTools::TesterTools() themselves, so a call from outside the panel
 * meets the same gate.
 */
#include "framework/debug/CheatTool.h"

#include <imgui.h>

#include "engine/core/Fields.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "framework/events/ShortDoubleField.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::Debug {

using DataTypes::ShortDouble;

Quadrant TapPattern::QuadrantOf(Engine::Vector2 p, Engine::Vector2 screen) {
    float hx = screen.x * 0.5f, hy = screen.y * 0.5f;
    // A press exactly on a centre line has no quadrant. Expected never returns None, so such a
    // press cannot advance the pattern.
    if (p.x == hx || p.y == hy) return Quadrant::None;
    bool right = p.x > hx, top = p.y > hy;
    if (top) return right ? Quadrant::TopRight : Quadrant::TopLeft;
    return right ? Quadrant::BottomRight : Quadrant::BottomLeft;
}

// The cycle is top right, top right, top left, bottom right; position 5 gives 5 % 4 = 1, top right
// again.
Quadrant TapPattern::Expected(int position) {
    switch (position % 4) {
        case 2:
            return Quadrant::TopLeft;
        case 3:
            return Quadrant::BottomRight;
        default:
            return Quadrant::TopRight;
    }
}

void TapPattern::Update(double now) {
    if (tapCount != 0 && now - lastTimeTap > Window) tapCount = 0;
}

bool TapPattern::Press(Engine::Vector2 position, Engine::Vector2 screen, double now) {
    // Set before the quadrant test, so a wrong press also restarts the window, while tapCount
    // stays as it was.
    lastTimeTap = now;
    if (QuadrantOf(position, screen) != Expected(tapCount)) return false;
    if (++tapCount < Length) return false;
    tapCount = 0;
    return true;
}

void CheatTool::Initialize() {
    BaseMono::Initialize();
    SetShown(false);
    pattern.tapCount = 0;
}

void CheatTool::DoEnable() {
    BaseMono::DoEnable();
    if (DebugTools::TesterTools()) panel_.Open([this] { Draw(); });
}

void CheatTool::DoDisable() {
    BaseMono::DoDisable();
    panel_.Close();
}

void CheatTool::Tick() {
    BaseMono::Tick();
    if (!DebugTools::TesterTools()) return;
    double now = Engine::Time::RealtimeAsDouble();
    // Expiry must come before Press, which overwrites lastTimeTap and would hide the gap since the
    // previous press.
    pattern.Update(now);
    Engine::Input& input = Engine::Input::Instance();
    if (!input.PointerDownThisFrame()) return;
    if (pattern.Press(input.PointerPosition(), input.ScreenSize(), now)) Toggle();
}

void CheatTool::SetShown(bool shown) {
    // Recorded even without a container, since Draw goes by shown_.
    shown_ = shown;
    if (Engine::SceneObject* c = container.Get()) c->SetActive(shown);
}

void CheatTool::Toggle() {
    if (!DebugTools::TesterTools()) return;
    SetShown(!shown_);
    Utils::Logwright::Log(shown_ ? "cheat panel shown" : "cheat panel hidden");
    // The panel is drawn in the overlay: showing it shows the overlay.
    if (shown_)
        if (Engine::DebugOverlay* o = DebugTools::Overlay()) o->SetVisible(true);
}

void CheatTool::AddGold() {
    if (!DebugTools::TesterTools() || !gold) return;
    gold->SetValue(gold->Value() + ShortDouble(goldAmount));
}

void CheatTool::AddDiamond() {
    if (!DebugTools::TesterTools() || !diamond) return;
    diamond->SetValue(diamond->Value() + ShortDouble(diamondAmount));
}

void CheatTool::UnlockAllChapter() {
    if (!DebugTools::TesterTools()) return;
    if (unlockAllChapterEvent)
        unlockAllChapterEvent->Raise();
    else
        Utils::Logwright::LogError("cheat panel: no unlockAllChapterEvent to raise");
}

void CheatTool::Draw() {
#if CW_TESTER_TOOLS
    if (!shown_) return;
    bool open = true;
    ImGui::SetNextWindowPos(ImVec2(360, 30), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Cheats", &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        if (gold) ImGui::Text("gold %s", gold->Value().ToString().c_str());
        if (diamond) ImGui::Text("diamonds %s", diamond->Value().ToString().c_str());
        if (ImGui::Button("Add gold")) AddGold();
        ImGui::SameLine();
        if (ImGui::Button("Add diamonds")) AddDiamond();
        if (ImGui::Button("Mark chapters won")) UnlockAllChapter();
    }
    // ImGui requires End after Begin even when Begin returns false, as for a collapsed window.
    ImGui::End();
    // The window's close button clears open; going through Toggle hides the container as well.
    if (!open) Toggle();
#endif
}

// shown_ and the tap count are not listed: they are run-time state that Initialize resets.
void CheatTool::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("gold", gold);
    f("diamond", diamond);
    f("container", container);
    f("unlockAllChapterEvent", unlockAllChapterEvent);
    f("goldAmount", goldAmount);
    f("diamondAmount", diamondAmount);
}

}  // namespace Kestrune::Debug
