// The device module's authored types: launch settings and haptic patterns.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Engine::Device {

void RegisterDeviceTypes(Engine::Content::TypeRegistry& types);

}  // namespace Engine::Device
