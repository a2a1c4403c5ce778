// BaseMono: every scene component of the framework and the game. The engine hooks are
// sealed here and mapped onto the twelve IEntity operations:
//   enable:  BindVariable, ListenEvents, SubTick, DoEnable
//   first frame: Initialize when initOnStart
//   disable: DoDisable, UnsubTick, StopListenEvents, UnbindVariable
// Overrides that call the base operation call it first.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "framework/core/IEntity.h"
#include "framework/core/Ticker.h"

namespace Kestrune::Pools {
class Pools;
}

namespace Kestrune::Core {

class BaseMono : public Engine::Component, public IEntity {
public:
    // Authored fields, in declaration order.
    std::string id;
    Kestrune::Pools::Pools* pools = nullptr;
    Ticker* ticker = nullptr;
    bool initOnStart = false;
    bool earlyTick = false;
    bool tick = false;
    bool lateTick = false;
    bool fixedTick = false;

    const std::string& Id() const { return id; }

    void BindVariable() override {}
    void ListenEvents() override {}
    void DoEnable() override {}
    void Initialize() override {}
    void EarlyTick() override {}
    void Tick() override {}
    void LateTick() override {}
    void FixedTick() override {}
    void CleanUp() override {}
    void DoDisable() override {}
    void StopListenEvents() override {}
    void UnbindVariable() override {}

    void SubTick();
    void UnsubTick();

private:
    Ticker::Subscription subscribed_;

public:
    // id, pools, ticker, initOnStart and the four tick flags.
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnEnable() final;
    void Start() final;
    void OnDisable() final;
};

}  // namespace Kestrune::Core
