/*
 * Plays vibration patterns through SDL's first haptic device. Play requests by preset, name or
 * asset all end in the overload that takes pattern data, which drops empty patterns, opens the
 * device on first use and hands the pulses over. The open device and its uploaded effect ids live
 * in one static, which shutdown releases and resets.
 */
#include "engine/device/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"

namespace Engine::Device {

namespace {

struct Device {
    bool tried = false;
    // Kept apart from the device handle because the subsystem can be running with no device found,
    // and shutdown must still quit it.
    bool subsystem = false;
    SDL_Haptic* haptic = nullptr;
    unsigned supported = 0;
    std::vector<int> effects;  // uploaded effect ids, freed before the next pattern
};

Device& D() {
    static Device d;
    return d;
}

bool Open() {
    Device& d = D();
    // A failed attempt is remembered too, so the hardware is not probed on each play; only
    // shutdown allows another try.
    if (d.tried) return d.haptic != nullptr;
    d.tried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
    d.subsystem = true;
    if (SDL_NumHaptics() <= 0) return false;
    d.haptic = SDL_HapticOpen(0);
    if (!d.haptic) {
        Log::Warning(std::string("haptics: cannot open the device: ") + SDL_GetError());
        return false;
    }
    d.supported = SDL_HapticQuery(d.haptic);
    // A device without sine effects is kept only if simple rumble works. Otherwise it is closed
    // and counts as no device.
    if (!(d.supported & SDL_HAPTIC_SINE) && SDL_HapticRumbleInit(d.haptic) != 0) {
        SDL_HapticClose(d.haptic);
        d.haptic = nullptr;
        return false;
    }
    return true;
}

// SDL's time fields are 16-bit milliseconds: 0.05 s gives 50, negative times give 0, and anything
// past 65.535 s is held at 65535.
Uint16 Millis(float seconds) {
    return static_cast<Uint16>(std::clamp(std::lround(seconds * 1000.0f), 0L, 65535L));
}

void PlayOnDevice(const HapticPatternData& p) {
    Device& d = D();
    // Destroying an effect also stops it, so a new pattern cuts off the one before, and the
    // device's limited effect slots are freed.
    for (int id : d.effects) SDL_HapticDestroyEffect(d.haptic, id);
    d.effects.clear();
    if (!(d.supported & SDL_HAPTIC_SINE)) {
        // One rumble cannot follow separate pulses, so it runs at the strongest pulse's level for
        // the whole length, pauses included.
        float strongest = 0;
        for (const HapticPulse& pulse : p.pulses) strongest = std::max(strongest, pulse.strength);
        SDL_HapticRumblePlay(d.haptic, std::clamp(strongest, 0.0f, 1.0f), Millis(p.Length()));
        return;
    }
    // Every pulse is its own effect, started together and delayed to its place in the pattern.
    float at = 0;
    for (const HapticPulse& pulse : p.pulses) {
        SDL_HapticEffect e{};
        e.type = SDL_HAPTIC_SINE;
        e.periodic.direction.type = SDL_HAPTIC_CARTESIAN;
        e.periodic.direction.dir[0] = 1;
        // Milliseconds per wave, so the motor is driven at 50 Hz.
        e.periodic.period = 20;
        e.periodic.magnitude =
            static_cast<Sint16>(std::clamp(pulse.strength, 0.0f, 1.0f) * 32767.0f);
        e.periodic.length = Millis(pulse.duration);
        // The "failure" preset's pulses start at 0, 140 and 280 ms, since each of the first two
        // takes 80 ms plus a 60 ms pause.
        e.periodic.delay = Millis(at);
        at += pulse.duration + pulse.pause;
        int id = SDL_HapticNewEffect(d.haptic, &e);
        // A refused effect is skipped, but its time has already been added, so later pulses keep
        // their place.
        if (id < 0) continue;
        d.effects.push_back(id);
        SDL_HapticRunEffect(d.haptic, id, 1);
    }
}

std::vector<HapticPatternData> MakePresets() {
    // Errors are felt as a hard double knock, confirmations as one softer long pulse.
    return {
        {"failure", {{1.0f, 0.08f, 0.06f}, {1.0f, 0.08f, 0.06f}, {0.7f, 0.16f, 0.0f}}},
        {"success", {{0.5f, 0.06f, 0.08f}, {0.9f, 0.12f, 0.0f}}},
        {"warning", {{0.8f, 0.1f, 0.1f}, {0.5f, 0.1f, 0.0f}}},
        {"light", {{0.3f, 0.03f, 0.0f}}},
        {"medium", {{0.6f, 0.04f, 0.0f}}},
        {"heavy", {{1.0f, 0.05f, 0.0f}}},
        {"selection", {{0.2f, 0.02f, 0.0f}}},
    };
}

// Built once and never changed, so references and pointers to presets stay valid while the program
// runs.
const std::vector<HapticPatternData>& Presets() {
    static const std::vector<HapticPatternData> presets = MakePresets();
    return presets;
}

}  // namespace

void HapticPulse::Fields(FieldVisitor& f) {
    f("strength", strength);
    f("duration", duration);
    f("pause", pause);
}

// The "failure" preset gives 0.08 + 0.06 + 0.08 + 0.06 + 0.16 = 0.44 s.
float HapticPatternData::Length() const {
    float t = 0;
    for (size_t i = 0; i < pulses.size(); ++i)
        t += pulses[i].duration + (i + 1 < pulses.size() ? pulses[i].pause : 0.0f);
    return t;
}

const HapticPatternData& Preset(HapticPreset preset) {
    // Indexes by enum value, so the preset list must stay in the order of HapticPreset.
    return Presets()[static_cast<size_t>(preset)];
}

const HapticPatternData* FindPreset(const std::string& name) {
    for (const HapticPatternData& p : Presets())
        if (p.name == name) return &p;
    return nullptr;
}

void HapticPattern::Play() const {
    // The asset's name goes along so that the no-device log line can show it.
    Haptics::Play(HapticPatternData{AssetName(), pulses});
}

void HapticPattern::Fields(FieldVisitor& f) {
    f("pulses", pulses);
}

void Haptics::Play(HapticPreset preset) {
    Play(Preset(preset));
}

void Haptics::Play(const std::string& presetName) {
    if (const HapticPatternData* p = FindPreset(presetName))
        Play(*p);
    else
        Log::Error("haptics: no preset named '" + presetName + "'");
}

void Haptics::Play(const HapticPatternData& pattern) {
    if (pattern.pulses.empty()) return;
    if (!Open()) {
        Log::Info("haptics: " + pattern.name + " (no haptic device)");
        return;
    }
    PlayOnDevice(pattern);
}

// Not a plain query: the first call opens the device.
bool Haptics::HasDevice() {
    return Open();
}

void Haptics::Shutdown() {
    Device& d = D();
    if (d.haptic) {
        // Effects belong to the open device, so they go first, then the device, then the
        // subsystem.
        for (int id : d.effects) SDL_HapticDestroyEffect(d.haptic, id);
        SDL_HapticClose(d.haptic);
    }
    if (d.subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    d = Device{};
}

}  // namespace Engine::Device
