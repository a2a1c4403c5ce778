// The match HUD's content types: the popup controller and in-match popup, their widgets,
// the operations authored responses may call on them, and the HUD's drawn pictures.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch::UI {

void RegisterHudTypes(Engine::Content::TypeRegistry& t);

}  // namespace Cragwatch::UI
