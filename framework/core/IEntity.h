// IEntity: the one lifecycle of every framework component and data asset, twelve
// operations in slot order. The pairs are symmetric (bind/unbind, listen/stop, enable/disable).
#pragma once

namespace Kestrune::Core {

class IEntity {
public:
    virtual ~IEntity() = default;
    virtual void BindVariable() = 0;
    virtual void ListenEvents() = 0;
    virtual void DoEnable() = 0;
    virtual void Initialize() = 0;
    virtual void EarlyTick() = 0;
    virtual void Tick() = 0;
    virtual void LateTick() = 0;
    virtual void FixedTick() = 0;
    virtual void CleanUp() = 0;
    virtual void DoDisable() = 0;
    virtual void StopListenEvents() = 0;
    virtual void UnbindVariable() = 0;
};

}  // namespace Kestrune::Core
