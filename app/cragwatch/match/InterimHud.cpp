/*
 * Builds the match HUD in code: a canvas scaled against 1280 by 720, one MatchHud component bound
 * to shared variables looked up by name in the content database, and a set of text labels under
 * the canvas. The labels come from one helper and are then handed to the component. The UI system
 * is installed first, which needs a current application.
 */
#include "app/cragwatch/match/InterimHud.h"

#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/progression/PowerUp.h"
#include "game/runners/Runner.h"

namespace Cragwatch::App::Match {

using namespace Engine;
namespace V = Kestrune::Variables;

namespace {
// Both anchors sit on the same point and the pivot is central, so `pos` is the offset of the
// label's centre from that point. The clock, 70 high and placed at -40 from the top edge, covers 5
// to 75 units below it. Labels start inactive and do not take pointer hits.
Engine::UI::Label* HudText(SceneObject& canvas, const char* name, Vector2 anchor, Vector2 pos,
                           Vector2 size, float fontSize) {
    SceneObject& o = canvas.CreateChild(name);
    auto& rt = Engine::UI::RectOf(o);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(Vector2(0.5f, 0.5f));
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    auto& l = o.AddComponent<Engine::UI::Label>();
    l.SetFontSize(fontSize);
    l.SetColor(Color::White());
    l.SetAlignment(Engine::Text::HorizontalAlign::Center, Engine::Text::VerticalAlign::Middle);
    l.SetRichText(true);
    l.SetRaycastTarget(false);
    o.SetActive(false);
    return &l;
}
}  // namespace

UI::MatchHud* BuildInterimHud(Scene& scene, const Content::ContentDatabase& db,
                              Kestrune::Core::Ticker* ticker, Camera* camera) {
    Engine::UI::UISystem::Install(*Engine::Application::Current());
    auto& canvas = scene.CreateObject("Match HUD");
    canvas.AddComponent<Engine::UI::Canvas>();
    canvas.AddComponent<Engine::UI::CanvasScaler>().referenceResolution = {1280, 720};
    auto* manager = db.Get<PowerUpManager>("powerUpManager");
    // The labels are assigned after this call returns, so code that runs while the component is
    // being added cannot count on them.
    auto& hud = canvas.AddConfiguredComponent<UI::MatchHud>([&](UI::MatchHud& h) {
        h.ticker = ticker;
        h.tick = true;
        h.gameTime = db.Get<V::FloatVariable>("gameTime");
        h.playerConnected = db.Get<V::IntegerVariable>("playerConnected");
        h.playerCount = db.Get<V::IntegerVariable>("playerCount");
        h.delivered = db.Get<V::IntegerVariable>("collectedGoalItemCount");
        h.required = db.Get<V::IntegerVariable>("goalItemCount");
        h.isMatchBegan = db.Get<V::BooleanVariable>("isMatchBegan");
        h.isMatchEnd = db.Get<V::BooleanVariable>("isMatchEnd");
        h.player = db.Get<RunnerVariable>("playerRunner");
        // Without a power-up manager both radar fields are null.
        h.radarItem = manager ? manager->radarItem : nullptr;
        h.radarMonster = manager ? manager->radarMonster : nullptr;
        h.mainCamera = camera;
    });
    hud.waiting = HudText(canvas, "Waiting", {0.5f, 0.5f}, {0, 120}, {600, 80}, 56.f);
    hud.countdown = HudText(canvas, "Countdown", {0.5f, 0.5f}, {0, 60}, {300, 200}, 150.f);
    hud.clock = HudText(canvas, "Clock", {0.5f, 1.f}, {0, -40}, {300, 70}, 52.f);
    hud.goal = HudText(canvas, "Goal", {0.f, 1.f}, {140, -40}, {240, 70}, 48.f);
    hud.feed = HudText(canvas, "Feed", {1.f, 1.f}, {-220, -120}, {420, 200}, 24.f);
    // Unlike the other labels, the feed is active from the start.
    hud.feed->Owner().SetActive(true);
    hud.boxHint = HudText(canvas, "Box Hint", {0.5f, 0.5f}, {0, 0}, {160, 40}, 28.f);
    hud.monsterHint = HudText(canvas, "Monster Hint", {0.5f, 0.5f}, {0, 0}, {160, 40}, 28.f);
    hud.banner = HudText(canvas, "Banner", {0.5f, 0.5f}, {0, 0}, {1100, 120}, 52.f);
    return &hud;
}

}  // namespace Cragwatch::App::Match
