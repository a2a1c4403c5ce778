// Haptics: short vibration patterns. A pattern is a list of pulses (strength 0..1, seconds
// on, seconds off after it). Built-in presets are named ("failure", "success", "warning",
// "light", "medium", "heavy", "selection"); content can author more as HapticPattern assets.
//
// Play() hands the whole pattern to the first SDL haptic device at once (one timed effect per
// pulse, or one rumble as long as the pattern where the device only rumbles). Without a
// device it writes the info line "haptics: <name> (no haptic device)" so a desktop run shows
// where the phone would vibrate.
#pragma once

#include <string>
#include <vector>

#include "engine/core/DataAsset.h"

namespace Engine {
class FieldVisitor;
}

namespace Engine::Device {

struct HapticPulse {
    float strength = 1.0f;
    float duration = 0.05f;  // seconds
    float pause = 0.0f;      // seconds of stillness after the pulse
    void Fields(FieldVisitor& f);
};

struct HapticPatternData {
    std::string name;
    std::vector<HapticPulse> pulses;
    float Length() const;  // seconds, the last pause excluded
};

enum class HapticPreset { Failure, Success, Warning, Light, Medium, Heavy, Selection };

// The built-in preset's pulses; `name` is its lower-case name.
const HapticPatternData& Preset(HapticPreset preset);
// A preset by its name, or null.
const HapticPatternData* FindPreset(const std::string& name);

// An authored pattern: {"type": "HapticPattern", "id": "caught",
//   "pulses": [{"strength": 1, "duration": 0.1, "pause": 0.05}, {"strength": 0.6, "duration":
//   0.2}]}
class HapticPattern : public DataAsset {
public:
    std::vector<HapticPulse> pulses;
    void Play() const;
    void Fields(FieldVisitor& f) override;
};

class Haptics {
public:
    static void Play(HapticPreset preset);
    // A preset by name; an unknown name logs an error and plays nothing.
    static void Play(const std::string& presetName);
    static void Play(const HapticPatternData& pattern);

    // Whether a haptic device was found (the haptic subsystem is opened on first use).
    static bool HasDevice();
    // Closes the device (tests; the next Play opens it again).
    static void Shutdown();
};

}  // namespace Engine::Device
