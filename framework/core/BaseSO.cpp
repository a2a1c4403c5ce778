#include "framework/core/BaseSO.h"

#include <stdexcept>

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
    if ((earlyTick || tick || lateTick || fixedTick) && !ticker) {
        throw std::logic_error("data asset \"" + id + "\" sets a tick flag but has no ticker");
    }
    if (earlyTick) ticker->SubEarlyTick(*this);
    if (tick) ticker->SubTick(*this);
    if (lateTick) ticker->SubLateTick(*this);
    if (fixedTick) ticker->SubFixedTick(*this);
}

void BaseSO::UnsubTick() {
    if (!ticker) return;
    if (earlyTick) ticker->UnsubEarlyTick(*this);
    if (tick) ticker->UnsubTick(*this);
    if (lateTick) ticker->UnsubLateTick(*this);
    if (fixedTick) ticker->UnsubFixedTick(*this);
}

}  // namespace Kestrune::Core
