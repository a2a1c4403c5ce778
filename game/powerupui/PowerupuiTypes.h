// Content types of the power-up offer, badge row and in-match board.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch::UI {

void RegisterPowerupuiTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch::UI
