#include "framework/core/BaseMono.h"

#include <stdexcept>

#include "engine/core/Fields.h"
#include "framework/core/PoolsField.h"

namespace Kestrune::Core {

namespace {
Ticker& Need(Ticker* t, const BaseMono& m) {
    if (!t) {
        throw std::logic_error(m.TypeName() + " on \"" + m.Owner().Name() +
                               "\" sets a tick flag but has no ticker");
    }
    return *t;
}
}  // namespace

void BaseMono::SubTick() {
    if (earlyTick) Need(ticker, *this).SubEarlyTick(*this);
    if (tick) Need(ticker, *this).SubTick(*this);
    if (lateTick) Need(ticker, *this).SubLateTick(*this);
    if (fixedTick) Need(ticker, *this).SubFixedTick(*this);
}

void BaseMono::UnsubTick() {
    if (!ticker) return;
    if (earlyTick) ticker->UnsubEarlyTick(*this);
    if (tick) ticker->UnsubTick(*this);
    if (lateTick) ticker->UnsubLateTick(*this);
    if (fixedTick) ticker->UnsubFixedTick(*this);
}

void BaseMono::Fields(Engine::FieldVisitor& f) {
    f("id", id);
    VisitPoolsField(f, pools);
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
