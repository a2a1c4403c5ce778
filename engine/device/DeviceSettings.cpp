/*
 * Pushes the authored values into the device module, first turning a frame rate of zero or below
 * into the display's refresh rate.
 */
#include "engine/device/DeviceSettings.h"

#include "engine/core/Fields.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"

namespace Engine::Device {

void DeviceSettings::Apply() const {
    // Before SDL video starts the display query answers 60, so apply afterwards to follow a faster
    // screen.
    const int rate = frameRate > 0 ? frameRate : DisplayRefreshRate();
    SetTargetFrameRate(rate);
    SetMultiTouchEnabled(multiTouch);
    SetScreenSleep(screenSleep);
    Log::Info("device: " + std::to_string(rate) + " fps, multi-touch " +
              (multiTouch ? "on" : "off") + ", screen sleep " + (screenSleep ? "on" : "off"));
}

void DeviceSettings::Fields(FieldVisitor& f) {
    f("frameRate", frameRate);
    f("multiTouch", multiTouch);
    f("screenSleep", screenSleep);
}

}  // namespace Engine::Device
