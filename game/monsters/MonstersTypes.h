// The monsters module's authored types: Red, Blue, Purple, Orange, Green, the kill camera,
// the task bubble, bone sockets and the response methods the match wires to them.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch {

void RegisterMonstersTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch
