// DeviceSettings: the few display and input settings the first scene's launcher applies
// through the device module (the display's refresh rate as the frame rate, one finger, no
// screen sleep); hooks may stand in for the device, and what was applied can be read back.
#pragma once

#include <functional>

namespace Kestrune::Core {

struct DeviceSettings {
    // The refresh rate of the screen's current mode, in hertz (0 when unknown).
    std::function<int()> refreshRate;
    std::function<void(int)> setTargetFrameRate;
    std::function<void(bool)> setMultiTouch;
    std::function<void(bool)> setNeverSleep;

    // What was last applied.
    int targetFrameRate = -1;
    bool multiTouch = true;
    bool neverSleep = false;

    static DeviceSettings& Instance();
    void ApplyLaunchSettings();
};

}  // namespace Kestrune::Core
