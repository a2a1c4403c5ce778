// DeviceSettings: the device settings a game applies at launch, authored once.
//
//   {"type": "DeviceSettings", "id": "deviceSettings",
//    "frameRate": 0, "multiTouch": false, "screenSleep": false}
//
// frameRate 0 aims at the display's refresh rate; a positive value is a fixed target.
#pragma once

#include "engine/core/DataAsset.h"

namespace Engine::Device {

class DeviceSettings : public DataAsset {
public:
    int frameRate = 0;
    bool multiTouch = true;
    bool screenSleep = true;

    // Sets the target frame rate, multi-touch and screen sleep; logs what it set.
    void Apply() const;
    void Fields(FieldVisitor& f) override;
};

}  // namespace Engine::Device
