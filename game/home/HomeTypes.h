// The home module's authored types.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch::UI {
void RegisterHomeTypes(Engine::Content::TypeRegistry& t);
}
