/*
 * Applies three launch settings, each through its hook if one is set and through the device module
 * otherwise, and records each value in the shared instance.
 */
#include "framework/sceneflow/DeviceSettings.h"

#include "engine/device/Device.h"

namespace Kestrune::Core {

DeviceSettings& DeviceSettings::Instance() {
    static DeviceSettings s;
    return s;
}

void DeviceSettings::ApplyLaunchSettings() {
    int rate = refreshRate ? refreshRate() : Engine::Device::DisplayRefreshRate();
    // An unknown rate keeps the common one rather than an unlimited loop.
    targetFrameRate = rate > 0 ? rate : 60;
    if (setTargetFrameRate)
        setTargetFrameRate(targetFrameRate);
    else
        Engine::Device::SetTargetFrameRate(targetFrameRate);
    multiTouch = false;
    if (setMultiTouch)
        setMultiTouch(false);
    else
        Engine::Device::SetMultiTouchEnabled(false);
    neverSleep = true;
    // The hook takes "never sleep" while the device call takes "may sleep", hence the opposite
    // booleans.
    if (setNeverSleep)
        setNeverSleep(true);
    else
        Engine::Device::SetScreenSleep(false);
}

}  // namespace Kestrune::Core
