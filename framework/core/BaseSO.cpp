/*
 * Gives data assets the same tick subscription and the same bind, listen, subscribe order as
 * BaseMono, undone in reverse, but only when the owner calls Enable and Disable.
 */
#include "framework/core/BaseSO.h"

#include "engine/core/Fields.h"
#include "framework/core/Pools.h"

namespace Kestrune::Core {

void BaseSO::Fields(Engine::FieldVisitor& f) {
    f("id", id);
    f("pools", pools);
    f("ticker", ticker);
    f("earlyTick", earlyTick);
    f("tick", tick);
    f("lateTick", lateTick);
    f("fixedTick", fixedTick);
}

void BaseSO::Enable() {
    BindVariable();
    ListenEvents();
    SubTick();
}

void BaseSO::Disable() {
    UnsubTick();
    StopListenEvents();
    UnbindVariable();
}

void BaseSO::SubTick() {
    Ticker::Flags flags{earlyTick, tick, lateTick, fixedTick};
    // The description only serves the error: no allocation when all is well.
    Ticker::Subscribe(ticker, *this, flags,
                      flags.Any() && !ticker ? "data asset \"" + id + "\"" : std::string());
    subscribed_.Record(*this, ticker, flags);
}

// Releases what Record stored, not what the flags say now, so a flag cleared while subscribed
// leaves nothing behind in the ticker.
void BaseSO::UnsubTick() {
    subscribed_.Release(*this);
}

}  // namespace Kestrune::Core
