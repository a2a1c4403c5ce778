/*
 * Keeps the box button's icon in step with the player and places the edge hints each frame.
 * HintUI::Tick does the shared work: it takes the live player, asks the subclass for a target,
 * projects that target through the main camera, then sets the hint's position, arrow angle and
 * distance text. If any of the needed parts is missing, the hint hides for that frame.
 * ObjectHintUI and MonsterHintUI supply just the choice of target.
 */
#include "game/hud/HintWidgets.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "game/hud/HudTexts.h"
#include "game/progression/PowerUp.h"
#include "game/runners/Runner.h"
#include "game/world/CollectBox.h"

namespace Cragwatch::UI {

// --- box button ---

void BoxBtn::Initialize() {
    BaseMono::Initialize();
    // The flag and the icon must start out agreeing, because Tick changes the icon only when the
    // player's state differs from the flag.
    isHiding = false;
    if (icon && openBoxSprite) icon->SetSpriteSheet(openBoxSprite, 0);
}

void BoxBtn::Tick() {
    BaseMono::Tick();
    Runner* p = player ? player->Value() : nullptr;
    if (!p || p->IsHideInBox == isHiding) return;
    isHiding = p->IsHideInBox;
    Engine::UI::SpriteSheetAsset* s = isHiding ? closeBoxSprite : openBoxSprite;
    if (icon && s) icon->SetSpriteSheet(s, 0);
}

void BoxBtn::OnClick() {
    // The icon is not touched here; Tick picks up the change once the runner's IsHideInBox has
    // turned.
    if (Runner* p = player ? player->Value() : nullptr) p->OnBoxClicked();
}

void BoxBtn::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("player", player);
    f("icon", icon);
    f("openBoxSprite", openBoxSprite);
    f("closeBoxSprite", closeBoxSprite);
}

// --- hints ---

Runner* HintUI::LivePlayer() const {
    // The two flags default differently: without isMatchBegan the hint stays hidden, while without
    // isMatchEnd the match counts as still running.
    if (!isMatchBegan || !isMatchBegan->Value()) return nullptr;
    if (isMatchEnd && isMatchEnd->Value()) return nullptr;
    Runner* p = player ? player->Value() : nullptr;
    return p && p->Alive() ? p : nullptr;
}

void HintUI::Hide() {
    if (Engine::SceneObject* h = hint.Get(); h && h->ActiveSelf()) h->SetActive(false);
}

void HintUI::Tick() {
    BaseMono::Tick();
    Runner* p = LivePlayer();
    const Engine::SceneObject* target = p ? Target(*p) : nullptr;
    Engine::Camera* cam = mainCamera ? mainCamera->Value() : nullptr;
    Engine::SceneObject* h = hint.Get();
    if (!target || !cam || !h) return Hide();
    Engine::Vector3 at = target->Position();
    auto point = HintPoint(cam->WorldToViewportPoint(at));
    if (!point) return Hide();
    Engine::Camera* ui = uiCamera ? uiCamera->Value() : nullptr;
    // The point is a fraction of the view. Without a UI camera it is scaled by the screen size:
    // (0.5, 0.25) on 1920 by 1080 gives (960, 270).
    Engine::Vector2 screen =
        ui ? Engine::Vector2(ui->ViewportToScreenPoint({point->x, point->y, 0.f}))
           : *point * Engine::UI::Screen::Size();
    Engine::UI::RectTransform* area = rect.Get();
    if (area) {
        auto* canvas = area->Owner().GetComponentInParent<Engine::UI::Canvas>();
        Engine::Vector2 local;
        // If the conversion fails, the hint keeps its last position but is still shown.
        if (Engine::UI::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                *area, screen, canvas ? canvas->EventCamera() : nullptr, local)) {
            local = ClampInside(local, area->GetRect(), edgeMargin);
            // The point is in the area's local space, so the hint's parent has to share that
            // space.
            h->SetLocalPosition({local.x, local.y, 0.f});
        }
    }
    if (!h->ActiveSelf()) h->SetActive(true);
    if (Engine::UI::RectTransform* a = arrow.Get()) {
        // The arrow is drawn pointing up; turn its tip toward the target.
        Engine::Vector2 d = *point - Engine::Vector2(0.5f);
        // atan2 measures from the right-hand axis, hence the 90 degrees taken off. A target
        // straight to the right has d = (0.4, 0), so 0 - 90 = -90, a clockwise quarter turn from
        // up.
        float degrees = glm::degrees(std::atan2(d.y, d.x)) - 90.f;
        a->Owner().SetLocalEulerAngles({0.f, 0.f, degrees});
    }
    if (text) text->SetText(DistanceText(glm::length(at - p->Owner().Position())));
}

void HintUI::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("isMatchBegan", isMatchBegan);
    f("isMatchEnd", isMatchEnd);
    f("player", player);
    f("mainCamera", mainCamera);
    f("uiCamera", uiCamera);
    f("hint", hint);
    f("arrow", arrow);
    f("text", text);
    f("rect", rect);
    f("edgeMargin", edgeMargin);
}

const Engine::SceneObject* ObjectHintUI::Target(Runner& p) {
    nearestBox = nullptr;
    bool radar = radarItem && radarItem->IntegerValue() > 0;
    // Strictly less: with lastSeconds at 30, a clock of exactly 30 is not late yet. Without a
    // clock it is never late.
    bool late = gameTime && gameTime->Value() < lastSeconds;
    if (!BoxHintShows(radar, late, p.HasCollect())) return nullptr;
    CollectBox* b = p.GetNearestCollectBox();
    // A fallback for when the first search finds nothing; if both come back empty the hint hides.
    if (!b) b = p.GetNearestCollectBoxHint();
    if (b) nearestBox = &b->Owner();
    return nearestBox;
}

void ObjectHintUI::Fields(Engine::FieldVisitor& f) {
    HintUI::Fields(f);
    f("gameTime", gameTime);
    f("radarItem", radarItem);
    f("lastSeconds", lastSeconds);
}

const Engine::SceneObject* MonsterHintUI::Target(Runner& p) {
    nearestMonster = nullptr;
    if (!monsterRadarItem || monsterRadarItem->IntegerValue() <= 0) return nullptr;
    if (Characters::Character* m = p.GetNearestEnemy()) nearestMonster = &m->Owner();
    return nearestMonster;
}

void MonsterHintUI::Fields(Engine::FieldVisitor& f) {
    HintUI::Fields(f);
    f("monsterRadarItem", monsterRadarItem);
}

}  // namespace Cragwatch::UI
