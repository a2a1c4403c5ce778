/*
 * Registers the two authored device asset types with the content type registry.
 */
#include "engine/device/DeviceTypes.h"

#include "engine/device/DeviceSettings.h"
#include "engine/device/Haptics.h"

namespace Engine::Device {

void RegisterDeviceTypes(Content::TypeRegistry& t) {
    t.Asset<DeviceSettings>();
    t.Asset<HapticPattern>();
}

}  // namespace Engine::Device
