#include "framework/sceneflow/DeviceSettings.h"

#include "engine/input/Input.h"

namespace Kestrune::Core {

DeviceSettings& DeviceSettings::Instance() {
    static DeviceSettings s;
    return s;
}

void DeviceSettings::ApplyLaunchSettings() {
    // An unknown rate keeps the common one rather than an unlimited loop.
    int rate = refreshRate ? refreshRate() : 0;
    targetFrameRate = rate > 0 ? rate : 60;
    if (setTargetFrameRate) setTargetFrameRate(targetFrameRate);
    multiTouch = false;
    if (setMultiTouch)
        setMultiTouch(false);
    else
        Engine::Input::Instance().SetMultiTouch(false);
    neverSleep = true;
    if (setNeverSleep) setNeverSleep(true);
}

}  // namespace Kestrune::Core
