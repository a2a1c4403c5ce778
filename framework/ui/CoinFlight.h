// The coin counter and the coin flight.
//   CurrencyBar    shows a coin balance as "{0:0.#}" and rebuilds its layout at once, on
//                  every change of the variable it listens to (and when enabled).
//   FlyCoinTarget  on a coin-flight event: after the end of the frame, 5 to 9 pooled coins
//                  burst out around the given screen point, then each, after its own short
//                  wait, flies to the centre of `rect` (followed as it moves) and goes back
//                  to the pool; when every coin of that flight has landed, the completion
//                  callback runs once. Coins fly on unscaled time.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/time/Routine.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"
#include "framework/variables/Variables.h"

namespace Kestrune::UI {

class CurrencyBar : public Core::BaseMono, public Events::IEventListener<DataTypes::ShortDouble> {
public:
    Engine::Ref<Engine::UI::RectTransform> rect;
    Engine::Ref<Engine::UI::Label> text;
    // The balance it follows; none when something else calls OnChanged.
    Variables::ShortDoubleVariable* variable = nullptr;

    void OnChanged(const DataTypes::ShortDouble& value);
    void OnEventRaised(const DataTypes::ShortDouble& value) override { OnChanged(value); }
    void ListenEvents() override;
    void StopListenEvents() override;
    void DoEnable() override;
    void Fields(Engine::FieldVisitor& f) override;
};

class FlyCoinTarget : public Core::BaseMono, public Events::IEventListener<Events::FlyCoinData> {
public:
    static constexpr int MinCoins = 5, MaxCoins = 9;  // inclusive
    static constexpr float BurstRadius = 200.f, BurstTime = 0.3f;

    Engine::Ref<Engine::UI::RectTransform> rect;
    const Engine::ObjectTemplate* flyCoinPrefab = nullptr;
    Events::FlyCoinEvent* flyCoinEvent = nullptr;

    const std::vector<Engine::Ref<Engine::SceneObject>>& FlyCoins() const { return flyCoins; }
    void FlyCoin(const Events::FlyCoinData& data);
    void OnEventRaised(const Events::FlyCoinData& data) override { FlyCoin(data); }
    void ListenEvents() override;
    void StopListenEvents() override;
    void DoDisable() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    std::vector<Engine::Ref<Engine::SceneObject>> flyCoins;

private:
    Engine::Routine Flight(Events::FlyCoinData data);
    Engine::SceneObject* Container() const;
    Engine::Vector3 TargetIn(Engine::SceneObject& container) const;
    void Land(Engine::SceneObject& coin);
};

}  // namespace Kestrune::UI
