// The framework's collections. The game's collections (characters, boxes, tunnels) are
// BaseCollection<T> of its own component types, declared next to them.
#pragma once

#include "engine/core/Object.h"
#include "framework/collections/BaseCollection.h"

namespace Kestrune::Collections {

class ObjectCollection : public BaseCollection<Engine::Object*> {};
class Vector3Collection : public BaseCollection<Engine::Vector3> {};

}  // namespace Kestrune::Collections
