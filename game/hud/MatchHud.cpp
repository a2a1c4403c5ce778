/*
 * Turns the match's shared variables into label text and visibility once per frame. Tick reads the
 * clock and the began and ended flags, drives the waiting, countdown, clock and goal labels from
 * them, drops expired feed messages, then picks targets for the two off-screen hints. Message only
 * queues text for the next Tick, while Banner writes its label at once. Unset labels and variables
 * are tolerated.
 */
#include "game/hud/MatchHud.h"

#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/Character.h"
#include "game/hud/HudTexts.h"
#include "game/progression/PowerUp.h"
#include "game/runners/Runner.h"

namespace Cragwatch::UI {

namespace {
void Set(Engine::UI::Label* l, const std::string& text) {
    if (l && l->Text() != text) l->SetText(text);
}
void Show(Engine::UI::Label* l, bool on) {
    if (l && l->Owner().ActiveSelf() != on) l->Owner().SetActive(on);
}
}  // namespace

void MatchHud::Message(const std::string& text) {
    // Each message carries its own expiry on the real-time clock; past four, the oldest goes even
    // if its time is not up.
    messages_.emplace_back(text, Engine::Time::Realtime() + messageSeconds);
    while (messages_.size() > 4) messages_.pop_front();
    feedDirty_ = true;
}

void MatchHud::Banner(const std::string& text) {
    Set(banner, text);
    Show(banner, !text.empty());
}

void MatchHud::Hint(Engine::UI::Label* label, bool visible, const Engine::Vector3* target) {
    if (!label) return;
    Runner* p = player ? player->Value() : nullptr;
    if (!visible || !target || !p || !mainCamera) return Show(label, false);
    auto at = HintPoint(mainCamera->WorldToViewportPoint(*target));
    if (!at) return Show(label, false);
    Engine::Vector3 d = *target - p->Owner().Position();
    Set(label, "<color=#FFD84A>●</color> " + DistanceText(std::sqrt(glm::dot(d, d))));
    auto& rt = Engine::UI::RectOf(label->Owner());
    // Both anchors at one point pin the label to that fraction of its parent, and the zero offset
    // leaves it exactly there.
    rt.SetAnchors(*at, *at);
    rt.SetAnchoredPosition({0.f, 0.f});
    Show(label, true);
}

void MatchHud::Tick() {
    BaseMono::Tick();
    float t = gameTime ? gameTime->Value() : 0.f;
    bool began = isMatchBegan && isMatchBegan->Value();
    bool ended = isMatchEnd && isMatchEnd->Value();
    if (playerConnected && playerCount) {
        bool all = playerConnected->Value() >= playerCount->Value();
        Set(waiting, WaitingText(playerConnected->Value(), playerCount->Value()));
        Show(waiting, !all && !began);
    }
    Show(countdown, countdownShown && !began && t > 0.f);
    if (countdownShown && !began) Set(countdown, std::to_string(CountdownDigit(t)));
    Show(clock, began);
    Show(goal, began);
    if (began) {
        int whole = static_cast<int>(t);
        if (t <= ClockRedFrom) {
            // Every new whole second in the last ones ticks once and comes in red.
            if (whole != lastSecond_) ++ticks_;
            Set(clock, "<color=#FF3030>" + ClockText(t) + "</color>");
        } else {
            Set(clock, "<color=#7CFF6B>" + ClockText(t) + "</color>");
        }
        // Updated in the green branch too, so only a change of second ticks: 11.2 to 11.0 turns
        // red without one, 10.9 then ticks, 10.5 does not.
        lastSecond_ = whole;
        Set(goal, GoalText(delivered ? delivered->Value() : 0, required ? required->Value() : 0));
    }
    float now = Engine::Time::Realtime();
    // Only the front is tested, since messages are queued oldest first and normally expire in that
    // order.
    while (!messages_.empty() && messages_.front().second < now) {
        messages_.pop_front();
        feedDirty_ = true;
    }
    // With no feed label the flag stays set, so a label assigned later still gets the text.
    if (feedDirty_ && feed) {
        std::string text;
        for (auto& [m, until] : messages_) text += (text.empty() ? "" : "\n") + m;
        Set(feed, text);
        feedDirty_ = false;
    }
    Runner* p = player ? player->Value() : nullptr;
    bool live = began && !ended && p && p->Alive();
    // The nearest box while empty-handed, with the radar or in the last 30 seconds.
    Engine::Vector3 boxAt{0.f}, monsterAt{0.f};
    bool haveBox = false, haveMonster = false;
    if (live && !p->HasCollect() && ((radarItem && radarItem->IntegerValue() > 0) || t < 30.f)) {
        CollectBox* b = p->GetNearestCollectBox();
        if (!b) b = p->GetNearestCollectBoxHint();
        if (b) boxAt = b->Owner().Position(), haveBox = true;
    }
    if (live && radarMonster && radarMonster->IntegerValue() > 0) {
        if (Characters::Character* m = p->GetNearestEnemy())
            monsterAt = m->Owner().Position(), haveMonster = true;
    }
    // Called even with no target, which hides a label left showing from an earlier frame.
    Hint(boxHint, haveBox, haveBox ? &boxAt : nullptr);
    Hint(monsterHint, haveMonster, haveMonster ? &monsterAt : nullptr);
}

}  // namespace Cragwatch::UI
