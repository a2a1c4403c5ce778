#include "framework/core/BaseSO.h"

#include "engine/core/Fields.h"
#include "framework/core/PoolsField.h"

namespace Kestrune::Core {

void BaseSO::Fields(Engine::FieldVisitor& f) {
    f("id", id);
    VisitPoolsField(f, pools);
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
    Ticker::Subscribe(ticker, *this, {earlyTick, tick, lateTick, fixedTick},
                      "data asset \"" + id + "\"");
}

void BaseSO::UnsubTick() {
    Ticker::Unsubscribe(ticker, *this, {earlyTick, tick, lateTick, fixedTick});
}

}  // namespace Kestrune::Core
