/*
 * Creates five rich-text labels on one canvas and keeps them in step with a Round. BuildHud makes
 * the labels once and returns a Hud that holds plain pointers to them, so the Hud is usable only
 * while the scene's objects exist. Show condenses the round into a snapshot of numbers and flags,
 * compares it with the previous one and rewrites the labels whose inputs differ.
 */
#include "samples/sandbox/Hud.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "samples/sandbox/Round.h"

namespace Cragwatch::Sandbox {

using namespace Engine;
using namespace Engine::UI;
namespace T = Engine::Text;

namespace {
// One point serves as both anchors and as the pivot, so pos is measured between matching points of
// label and parent: {1, 1} with {-30, -24} puts the label's top right corner 30 left of and 24
// below the canvas's.
Label& Text(SceneObject& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size,
            float fontSize, T::HorizontalAlign align) {
    SceneObject& o = parent.CreateChild(name);
    RectTransform& rt = RectOf(o);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    auto& l = o.AddComponent<Label>();
    l.SetFontSize(fontSize);
    l.SetColor(Color::White());
    l.SetAlignment(align, T::VerticalAlign::Middle);
    l.SetRichText(true);
    l.SetRaycastTarget(false);
    return l;
}

void SetIfChanged(Label* l, const std::string& text) {
    if (l && l->Text() != text) l->SetText(text);
}
}  // namespace

Hud BuildHud(Scene& scene) {
    // With no current application the install is skipped, but the labels are still built.
    if (auto* app = Application::Current()) UISystem::Install(*app);
    auto& canvasObj = scene.CreateObject("HUD");
    canvasObj.AddComponent<Canvas>();
    auto& scaler = canvasObj.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1280, 720};
    Hud hud;
    const auto L = T::HorizontalAlign::Left, C = T::HorizontalAlign::Center,
               R = T::HorizontalAlign::Right;
    hud.delivered = &Text(canvasObj, "Delivered", {0, 1}, {30, -24}, {360, 48}, 34.f, L);
    hud.clock = &Text(canvasObj, "Clock", {0.5f, 1}, {0, -24}, {240, 56}, 44.f, C);
    hud.carrying = &Text(canvasObj, "Carrying", {1, 1}, {-30, -24}, {360, 48}, 30.f, R);
    hud.banner = &Text(canvasObj, "Banner", {0.5f, 0.5f}, {0, 170}, {1000, 90}, 56.f, C);
    hud.hint = &Text(canvasObj, "Hint", {0.5f, 0}, {0, 20}, {1000, 36}, 22.f, C);
    return hud;
}

void Hud::Show(const Round& round, bool keyboard) {
    const auto& s = round.Settings();
    bool hurry = !round.Over() && round.Remaining() <= 10.f;
    // The seconds are rounded exactly as ClockText rounds them, so this number changes when the
    // text does: 10.2 s left gives 11, while 10.00005 gives 10.
    Shown now{round.Delivered(),
              static_cast<int>(round.Carried().size()),
              static_cast<int>(std::ceil(round.Remaining() - 1e-4f)),
              hurry,
              keyboard,
              round.Over(),
              static_cast<int>(round.Result())};
    // The counts start at -1, which no round yields, so the first call gets past this test and the
    // ones for both counts, the clock and the banner.
    if (now == shown_) return;
    const Shown before = shown_;
    shown_ = now;
    std::string counts = std::to_string(now.delivered) + "/" + std::to_string(s.required);
    if (now.delivered != before.delivered) SetIfChanged(delivered, "<b>Boxes " + counts + "</b>");
    // Winning with 5 s left clears hurry while the second can stay the same, so the colour needs
    // its own test.
    if (now.clockSeconds != before.clockSeconds || now.hurry != before.hurry) {
        SetIfChanged(clock, std::string(hurry ? "<color=#FF5050>" : "") + "<b>" +
                                round.ClockText() + "</b>" + (hurry ? "</color>" : ""));
    }
    if (now.carried != before.carried) {
        SetIfChanged(carrying, "carrying " + std::to_string(now.carried) + "/" +
                                   std::to_string(s.carryLimit));
    }
    // Both end texts quote the delivered count, hence the second test. While the round is playing
    // the text stays empty and the banner blank.
    if (now.result != before.result || now.delivered != before.delivered) {
        std::string text;
        if (round.Result() == RoundResult::Won) {
            char t[32];
            std::snprintf(t, sizeof t, "%.1f", round.EndTime());
            text = "<color=#7CFF7C><b>You win!</b></color>  " + counts + " in " + t + " s";
        } else if (round.Result() == RoundResult::Lost) {
            text = "<color=#FF6A6A><b>Time is up</b></color>  " + counts + " delivered";
        }
        SetIfChanged(banner, text);
    }
    if (now.keyboard != before.keyboard || now.over != before.over) {
        std::string hint = !keyboard      ? "autopilot"
                           : round.Over() ? "R: play again   Esc: quit"
                                          : "WASD/arrows: move   R: restart   Esc: quit";
        SetIfChanged(this->hint, hint);
    }
}

}  // namespace Cragwatch::Sandbox
