/*
 * Keeps a currency label in step with a variable and animates pooled coins flying to a target
 * rectangle. Both components subscribe in ListenEvents and unsubscribe in StopListenEvents. A coin
 * event passes through FlyCoin, which checks the references, to the Flight routine, which spawns
 * the coins, gives each a burst tween and a delayed flight tween, and waits until all are counted
 * as landed. flyCoins is shared by overlapping flights and lets DoDisable return coins still in
 * the air, while the landing counter belongs to one flight.
 */
#include "framework/ui/CoinFlight.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/core/Pools.h"
#include "framework/events/Formatting.h"

namespace Kestrune::UI {

using Engine::TweenUpdate;
using Engine::Vector2;
using Engine::Vector3;
namespace Tweens = Engine::Tweens;
namespace EUI = Engine::UI;

// --- CurrencyBar ----------------------------------------------------------------------

void CurrencyBar::OnChanged(const DataTypes::ShortDouble& value) {
    if (EUI::Label* l = text.Get()) l->SetText(Events::Format("{0:0.#}", value));
    // Runs after SetText so that the layout is computed from the new text.
    if (EUI::RectTransform* r = rect.Get()) EUI::LayoutRebuilder::ForceRebuildLayoutImmediate(*r);
}

void CurrencyBar::ListenEvents() {
    Core::BaseMono::ListenEvents();
    if (variable) variable->AddListener(this);
}

void CurrencyBar::StopListenEvents() {
    Core::BaseMono::StopListenEvents();
    if (variable) variable->RemoveListener(this);
}

void CurrencyBar::DoEnable() {
    if (variable) OnChanged(variable->Value());
}

void CurrencyBar::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("rect", rect);
    f("text", text);
    f("variable", variable);
}

// --- FlyCoinTarget --------------------------------------------------------------------

void FlyCoinTarget::ListenEvents() {
    Core::BaseMono::ListenEvents();
    if (flyCoinEvent) flyCoinEvent->AddListener(this);
}

void FlyCoinTarget::StopListenEvents() {
    Core::BaseMono::StopListenEvents();
    if (flyCoinEvent) flyCoinEvent->RemoveListener(this);
}

void FlyCoinTarget::FlyCoin(const Events::FlyCoinData& data) {
    // Checked once here because Flight and Land use the template and the pools without testing
    // them. A refused event is logged and its completion callback is not called.
    if (!flyCoinPrefab || !pools || !rect) {
        Engine::Log::Error("FlyCoinTarget needs a coin template, the pools and a rect",
                           Owner().Name());
        return;
    }
    StartRoutine(Flight(data));
}

Engine::SceneObject* FlyCoinTarget::Container() const {
    EUI::RectTransform* r = rect.Get();
    if (!r) return nullptr;
    auto* scaler = r->Owner().GetComponentInParent<EUI::CanvasScaler>();
    return scaler ? &scaler->Owner() : nullptr;
}

// Goes from the rectangle's own space through world space to the container's, because coins are
// placed by local position under the container. A box with x = -50 and width 100 has its centre at
// x = 0.
Vector3 FlyCoinTarget::TargetIn(Engine::SceneObject& container) const {
    EUI::RectTransform* r = rect.Get();
    if (!r) return Vector3(0.f);
    Engine::Rect box = r->GetRect();
    Vector3 world = r->LocalToWorld({box.x + box.width * 0.5f, box.y + box.height * 0.5f});
    return container.InverseTransformPoint(world);
}

void FlyCoinTarget::Land(Engine::SceneObject& coin) {
    // Also drops references whose coin no longer exists, so the list does not collect dead
    // entries.
    flyCoins.erase(std::remove_if(flyCoins.begin(), flyCoins.end(),
                                  [&](const auto& r) { return !r || r.Get() == &coin; }),
                   flyCoins.end());
    pools->Despawn(coin);
}

// data is taken by value because the routine outlives the call that starts it; a reference
// parameter could dangle after the first co_await.
Engine::Routine FlyCoinTarget::Flight(Events::FlyCoinData data) {
    co_await Engine::EndOfFrame{};
    Engine::SceneObject* container = Container();
    if (!container) {
        Engine::Log::Error("FlyCoinTarget: no canvas scaler above its rect", Owner().Name());
        co_return;
    }
    auto* canvas = container->GetComponent<EUI::Canvas>();
    Vector2 local{0.f};
    EUI::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        EUI::RectOf(*container), data.Position, canvas ? canvas->EventCamera() : nullptr, local);
    Vector3 start{local, 0.f};
    Engine::Random& rng = Engine::Random::Shared();
    const int n = rng.Range(MinCoins, MaxCoins + 1);
    // Shared between the tween callbacks and the wait condition, so it lives as long as either
    // needs it. Being created per flight, it keeps overlapping flights from completing each other.
    auto landed = std::make_shared<int>(0);
    for (int i = 0; i < n; ++i) {
        Engine::SceneObject& coin = pools->Spawn(*flyCoinPrefab, container);
        coin.SetLocalScale(Vector3(1.f));
        coin.SetLocalPosition(start);
        flyCoins.emplace_back(&coin);
        Vector3 burst = start + Vector3(rng.InsideUnitCircle() * BurstRadius, 0.f);
        float wait = rng.Range(0.3f, 0.7f);
        float fly = rng.Range(0.5f, 1.f);
        Engine::Ref<Engine::SceneObject> ref(&coin);
        Tweens::MoveLocal(coin, burst, BurstTime)
            .SetEase(Engine::Ease::OutQuad)
            .SetTarget(this)
            .SetUpdate(TweenUpdate::Unscaled);
        // The target is read again on each update, so the coin follows a moving rectangle and
        // still ends on it at t = 1. The delay covers the burst and the pause: with wait 0.5 and
        // fly 0.8, the burst ends at 0.3 s, the flight starts at 0.8 s and lands at 1.6 s.
        Tweens::Float(0.f, 1.f, fly,
                      [this, ref, burst, container](float t) {
                          Engine::SceneObject* c = ref.Get();
                          if (!c) return;
                          Vector3 to = TargetIn(*container);
                          to.z = 0.f;
                          c->SetLocalPosition(burst + (to - burst) * t);
                      })
            .SetDelay(BurstTime + wait)
            .SetEase(Engine::Ease::InQuad)
            .SetTarget(this)
            .SetUpdate(TweenUpdate::Unscaled)
            .OnComplete([this, ref, landed] {
                if (Engine::SceneObject* c = ref.Get()) Land(*c);
                // Counted even when the coin is already gone; otherwise the flight would wait
                // forever for it.
                ++*landed;
            });
    }
    // A named awaiter: this compiler destroys a temporary one twice when the routine is
    // stopped while it waits.
    Engine::WaitUntil allLanded{[landed, n] { return *landed >= n; }};
    co_await allLanded;
    if (data.OnCompleted) data.OnCompleted();
}

void FlyCoinTarget::DoDisable() {
    Engine::TweenManager::Instance().KillTarget(static_cast<const Engine::Object*>(this));
    // The list is moved out first, so the loop walks a private copy that nothing run by Despawn
    // can change. Coins that are already inactive are not despawned again.
    auto live = std::move(flyCoins);
    flyCoins.clear();
    for (auto& r : live)
        if (Engine::SceneObject* c = r.Get(); c && pools && c->ActiveSelf()) pools->Despawn(*c);
}

void FlyCoinTarget::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("rect", rect);
    f("flyCoinPrefab", flyCoinPrefab);
    f("flyCoinEvent", flyCoinEvent);
}

}  // namespace Kestrune::UI
