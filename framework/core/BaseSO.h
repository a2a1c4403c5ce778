// BaseSO: every framework data asset. The engine does not drive it: its owner forwards
// the operations it needs. DoEnable and DoDisable exist only for IEntity and stay empty.
#pragma once

#include <string>

#include "engine/core/DataAsset.h"
#include "framework/core/IEntity.h"
#include "framework/core/Ticker.h"

namespace Kestrune::Pools {
class Pools;
}

namespace Kestrune::Core {

class BaseSO : public Engine::DataAsset, public IEntity {
public:
    std::string id;
    Kestrune::Pools::Pools* pools = nullptr;
    Ticker* ticker = nullptr;
    bool earlyTick = false;
    bool tick = false;
    bool lateTick = false;
    bool fixedTick = false;

    const std::string& Id() const { return id; }

    void BindVariable() override {}
    void ListenEvents() override {}
    void DoEnable() final {}
    void Initialize() override {}
    void EarlyTick() override {}
    void Tick() override {}
    void LateTick() override {}
    void FixedTick() override {}
    void CleanUp() override {}
    void DoDisable() final {}
    void StopListenEvents() override {}
    void UnbindVariable() override {}

    // BindVariable, ListenEvents, SubTick.
    void Enable();
    // UnsubTick, StopListenEvents, UnbindVariable.
    void Disable();
    void SubTick();
    void UnsubTick();

private:
    Ticker::Subscription subscribed_;

public:
    // id, pools, ticker and the four tick flags.
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Core
