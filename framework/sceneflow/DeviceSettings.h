// DeviceSettings: the few display and input settings the first scene's launcher applies,
// behind hooks the app fills with the platform's own (the display's refresh rate, screen
// sleep). Until then they only record what was asked, so tests can read it back.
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
