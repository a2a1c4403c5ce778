// The events module's authored types: every event and event listener, the dispatcher, and
// the response operations its components offer to authored event responses.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Events {

void RegisterEventTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Events
