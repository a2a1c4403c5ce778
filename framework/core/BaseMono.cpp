#include "framework/core/BaseMono.h"

#include "engine/core/Fields.h"
#include "framework/core/Pools.h"

namespace Kestrune::Core {

void BaseMono::SubTick() {
    Ticker::Flags flags{earlyTick, tick, lateTick, fixedTick};
    // The description only serves the error; building it on every enable would allocate on
    // the pool's steady-state path.
    Ticker::Subscribe(
        ticker, *this, flags,
        flags.Any() && !ticker ? TypeName() + " on \"" + Owner().Name() + "\"" : std::string());
    subscribed_.Record(*this, ticker, flags);
}

void BaseMono::UnsubTick() {
    // What was subscribed, not what the flags say now: a flag cleared while subscribed
    // would otherwise leave this component in the ticker's list after it is gone.
    subscribed_.Release(*this);
}

void BaseMono::Fields(Engine::FieldVisitor& f) {
    f("id", id);
    f("pools", pools);
    f("ticker", ticker);
    f("initOnStart", initOnStart);
    f("earlyTick", earlyTick);
    f("tick", tick);
    f("lateTick", lateTick);
    f("fixedTick", fixedTick);
}

void BaseMono::OnEnable() {
    BindVariable();
    ListenEvents();
    SubTick();
    DoEnable();
}

void BaseMono::Start() {
    if (initOnStart) Initialize();
}

void BaseMono::OnDisable() {
    DoDisable();
    UnsubTick();
    StopListenEvents();
    UnbindVariable();
}

}  // namespace Kestrune::Core
